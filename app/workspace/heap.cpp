#include "workspace/heap.hpp"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvanel {

// glibc's defaults hand each thread that allocates under contention an arena of its own (up to eight
// per core). A desktop session runs each audit on a new thread: the arenas the runs land in each keep
// freed pages, so the memory after a run grew run after run until every arena held a run's worth.
// Two arenas: the user-interface thread and the run's threads each reuse what the last run freed.
// (One, as the command line has, and its other settings, which keep freed memory until exit, made the
// peaks from run to run vary by more than a tenth.)
void keepHeapForRuns() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace corvanel
