#include "workspace/job_runner.hpp"

namespace corvanel {

ThreadJobRunner::ThreadJobRunner(Poster postToOwner) : postToOwner_(std::move(postToOwner)) {}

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

void ThreadJobRunner::start(Job job) {
    std::lock_guard lock(mutex_);
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto alive = alive_;
    workers_.push_back({std::thread([this, job = std::move(job), done, alive]() mutable {
                            auto step = job();
                            if (alive->load()) postToOwner_([step = std::move(step), alive] {
                                if (alive->load()) step();
                            });
                            done->store(true);
                        }),
                        done});
}

void ThreadJobRunner::post(std::function<void()> f) {
    auto alive = alive_;
    postToOwner_([f = std::move(f), alive] {
        if (alive->load()) f();
    });
}

} // namespace corvanel
