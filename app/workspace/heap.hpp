// The heap as the command line and the desktop use it, and giving freed memory back to the system.
#pragma once

namespace corvanel {

// Starts the program once more with the C library backing its heap with transparent huge pages, where
// the C library can (glibc on Linux; elsewhere nothing happens). Call first thing in main, before any
// thread starts; returns only when no restart happened (already restarted, the variable set by the
// user, or the restart failed), and the program goes on as it is.
void restartWithHugePages(char** argv);

// Sets the heap up for one short run that exits afterwards: freed memory is kept for the next phase.
void keepHeapUntilExit();

// Sets the C library's heap up for a session of runs, each on threads of its own: one heap for every
// thread, so that a run's memory does not depend on which thread it lands on. Call once, early.
void keepHeapForRuns();

// Returns the heap's free pages to the operating system. The C library keeps freed memory for reuse,
// per thread arena; after an audit has freed a large result or its working set, that memory would
// otherwise stay with the process and grow with every run that lands in another arena.
void returnFreedMemory();

} // namespace corvanel
