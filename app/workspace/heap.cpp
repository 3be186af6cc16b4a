#include "workspace/heap.hpp"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvanel {

// glibc's defaults hand each thread that allocates under contention an arena of its own (up to eight
// per core) and return freed memory above a moving threshold at once. A desktop session runs each
// audit on a new thread: the arenas each run lands in keep their freed pages, so the memory after a
// run grew run after run until every arena held a run's worth, and each phase of a run faulted in
// fresh pages. One arena, blocks below 32 MiB from the heap, growth a few MiB at a time and no
// automatic trimming is what the command line uses; the desktop trims when a result or the tables
// are dropped (returnFreedMemory).
void keepHeapForRuns() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace corvanel
