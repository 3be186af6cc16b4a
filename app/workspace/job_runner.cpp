/*
 * Gives each job its own thread and hands its steps to the owner's thread through the poster.
 * Finished threads are joined when the next job starts, the rest in the destructor.
 */
#include "workspace/job_runner.hpp"

namespace corvanel {

ThreadJobRunner::ThreadJobRunner(Poster postToOwner) : postToOwner_(std::move(postToOwner)) {}

// Clearing alive_ before joining turns steps still queued into no-ops.
ThreadJobRunner::~ThreadJobRunner() {
    alive_->store(false);
    std::lock_guard lock(mutex_);
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

void ThreadJobRunner::reapFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
    });
}

// alive_ is tested again when the step runs, through a shared copy of the flag, because the runner
// may be gone by then.
void ThreadJobRunner::postGuarded(Step step) {
    if (!step || !alive_->load()) return;
    postToOwner_([step = std::move(step), alive = alive_] {
        if (alive->load()) step();
    });
}

void ThreadJobRunner::start(Job job) {
    std::lock_guard lock(mutex_);
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // `this` outlives the thread: the destructor joins it.
    workers_.push_back({std::thread([this, job = std::move(job), done]() mutable {
                            const Post post = [this](Step step) { postGuarded(std::move(step)); };
                            postGuarded(job(post));
                            job = nullptr;  // its values go before the thread counts as done
                            done->store(true);
                        }),
                        done});
}

} // namespace corvanel
