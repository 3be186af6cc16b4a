// The heap as the audits use it, and giving freed memory back to the system.
#pragma once

namespace corvanel {

// Sets the C library's heap up for a session of runs, each on a thread of its own: one heap for every
// thread, so that what one run freed serves the next. Call once, early.
void keepHeapForRuns();

// Returns the heap's free pages to the operating system. The C library keeps freed memory for reuse,
// per thread arena; after an audit has freed a large result or its working set, that memory would
// otherwise stay with the process and grow with every run that lands in another arena.
void returnFreedMemory();

} // namespace corvanel
