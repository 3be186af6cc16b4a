// The heap as the audits use it, and giving freed memory back to the system.
#pragma once

namespace corvanel {

// Sets the C library's heap up for runs that allocate and free blocks of megabytes phase after phase:
// one heap for every thread, which keeps what is freed for the next phase instead of returning it
// page by page and faulting fresh zeroed pages in again. Freed memory then goes back to the system
// only through returnFreedMemory(), at the moments its caller chooses. Call once, early.
void keepHeapForRuns();

// Returns the heap's free pages to the operating system. The C library keeps freed memory for reuse,
// per thread arena; after an audit has freed a large result or its working set, that memory would
// otherwise stay with the process and grow with every run that lands in another arena.
void returnFreedMemory();

} // namespace corvanel
