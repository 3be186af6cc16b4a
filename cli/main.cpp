#include "cli_main.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

// An audit of a large vendor master touches a few hundred MB of fresh memory, and each 4 KiB page
// costs a fault (about 4 ms per MiB on virtual machines). glibc backs its heap with transparent huge
// pages when the glibc.malloc.hugetlb tunable is set, but reads tunables only at start-up, so the
// program starts itself once more with it set. Nothing changes when the variable is already set, or
// when the restart fails (the run just goes on without huge pages).
void restartWithHugePages([[maybe_unused]] char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
    if (std::getenv("GLIBC_TUNABLES") != nullptr) return;
    if (setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 0) != 0) return;
    execv("/proc/self/exe", argv);
    unsetenv("GLIBC_TUNABLES");
#endif
}

// A run allocates and frees blocks of megabytes phase after phase (the file, its cells, keys,
// indexes). With glibc's defaults, blocks above a moving threshold are separate mappings that go back
// to the system when freed, and the thread that groups identifiers works in a heap of its own, so
// later phases fault in fresh zeroed pages instead of reusing freed ones. One heap that keeps what is
// freed (only blocks above 32 MiB stay mappings) and grows a few MiB at a time cut the page faults of
// a 200,000-row audit from about 8,000 to about 500, its CPU time by about a tenth and its peak
// memory from 200 to 177 MB. The program is short-lived, so holding freed memory until exit costs
// nothing.
void keepFreedMemory() {
#if defined(__linux__) && defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}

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
    restartWithHugePages(argv);
    keepFreedMemory();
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
