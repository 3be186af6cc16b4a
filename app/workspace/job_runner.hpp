// Background jobs for the workspace: the job runs on a worker, its outcome is applied on the owner's
// thread (the one that owns the workspace).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanel {

class JobRunner {
public:
    // A job computes on the worker and returns the step to run back on the owner's thread.
    // It must catch its own failures and carry them in that step.
    using Job = std::function<std::function<void()>()>;

    virtual ~JobRunner() = default;
    virtual void start(Job job) = 0;
    // Runs f on the owner's thread (later, or at once when already there and synchronous).
    virtual void post(std::function<void()> f) = 0;
};

// Runs every job at once on the calling thread: for tests and the command-line program.
class SyncJobRunner final : public JobRunner {
public:
    void start(Job job) override { job()(); }
    void post(std::function<void()> f) override { f(); }
};

// One thread per job. `postToOwner` must queue a function onto the owner's event loop (thread-safe).
// The destructor waits for running jobs; their owner-thread steps are then never run.
class ThreadJobRunner final : public JobRunner {
public:
    using Poster = std::function<void(std::function<void()>)>;
    explicit ThreadJobRunner(Poster postToOwner);
    ~ThreadJobRunner() override;
    void start(Job job) override;
    void post(std::function<void()> f) override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinished();

    Poster postToOwner_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

} // namespace corvanel
