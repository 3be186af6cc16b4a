// Work split over the machine's cores for the audit's heavy passes.
#pragma once
#include <cstddef>
#include <functional>

namespace corvanel::audit {

// Threads worth starting for `items` independent pieces of work: 1 below `minItems`, otherwise the
// number of cores (at most 8 and at most `items`).
unsigned workersFor(size_t items, size_t minItems = 2);

// Calls task(worker, item) for every item in [0, items), items handed out in ascending order to
// `workers` threads; the calling thread is worker 0. After all threads have stopped, rethrows the
// first failure (the remaining items are skipped once one task has failed).
// REQUIRES: task may run on several threads at once for different items; what it writes per item or
// per worker is not shared.
void forEachInParallel(size_t items, unsigned workers, const std::function<void(unsigned, size_t)>& task);

} // namespace corvanel::audit
