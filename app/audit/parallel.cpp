/*
 * Spreads numbered items over a few threads that draw from one shared counter, so a slow item
 * holds up only its own worker. The caller works too, and a failure is rethrown only after the
 * started threads have been joined.
 */
#include "audit/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace corvanel::audit {

unsigned workersFor(size_t items, size_t minItems) {
    if (items < std::max<size_t>(minItems, 2)) return 1;
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({cores, 8, items}));
}

void forEachInParallel(size_t items, unsigned workers, const std::function<void(unsigned, size_t)>& task) {
    workers = std::max(1u, workers);
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(workers);
    auto work = [&](unsigned w) {
        try {
            for (size_t item; (item = next.fetch_add(1)) < items;) task(w, item);
        } catch (...) {
            failures[w] = std::current_exception();
            // Pushes the counter to the end, so the other workers stop after their current item.
            next = items;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(work, w);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the started ones and this one share the work
        }
    }
    work(0);
    for (auto& t : threads) t.join();
    // With several failures, the one of the lowest-numbered worker is rethrown.
    for (auto& f : failures)
        if (f) std::rethrow_exception(f);
}

} // namespace corvanel::audit
