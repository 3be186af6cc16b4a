#include "workspace/heap.hpp"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace corvanel {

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
// memory from 200 to 177 MB. A short-lived program loses nothing by holding freed memory until exit.
void keepHeapUntilExit() {
#if defined(__linux__) && defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}

// glibc's defaults hand each thread that allocates under contention an arena of its own (up to eight
// per core). A desktop session starts new threads for every load and every run, and glibc hands the
// arenas out to new threads in turn: with several, which arena held a run's result changed from run to
// run, and with it the memory kept after the run (two states about 17 MB apart with two arenas; a
// run's worth more per arena with the defaults). One arena, backed by huge pages (restartWithHugePages),
// keeps the memory after each run and each Start over within a few MB. Unlike the command line, freed
// memory still goes back to the system between runs (returnFreedMemory).
void keepHeapForRuns() {
#if defined(__linux__) && defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreedMemory() {
#if defined(__linux__) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace corvanel
