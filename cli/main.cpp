#include "cli_main.hpp"
#include "workspace/heap.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// The arguments as UTF-8. argv holds them in the ANSI code page, which loses every character it
// lacks (a file named "Lieferanten_Ü.csv" on an English system, any Cyrillic or CJK name), so they
// are read again as the UTF-16 command line.
std::vector<std::string> utf8Arguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

// Outputs are bytes: standard output and input in text mode would turn every LF into CR LF (and a
// CSV's CR LF into CR CR LF) and stop reading at a Ctrl+Z. A console shows the UTF-8 the program
// writes.
void binaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}
#endif

} // namespace

int main([[maybe_unused]] int argc, char** argv) {
    corvanel::restartWithHugePages(argv);
    corvanel::keepHeapUntilExit();
#ifdef SIGPIPE
    // A reader that goes away (a closed pipe) is a write error with a message and exit code 1, not a
    // silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
    binaryStandardStreams();
    std::vector<std::string> args = utf8Arguments();
#else
    std::vector<std::string> args(argv + 1, argv + argc);
#endif
    corvanel::cli::keepResultsUntilExit(true);
    return corvanel::cli::runCli(args, std::cout, std::cerr);
}
