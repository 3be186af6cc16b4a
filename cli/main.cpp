#include "cli_main.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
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

} // namespace

int main(int argc, char** argv) {
    restartWithHugePages(argv);
#ifdef SIGPIPE
    // A reader that goes away (a closed pipe) is a write error with a message and exit code 1, not a
    // silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    corvanel::cli::keepResultsUntilExit(true);
    return corvanel::cli::runCli(args, std::cout, std::cerr);
}
