// Background jobs for the workspace: the job runs on a worker, its outcome is applied on the owner's
// thread (the one that owns the workspace).
//
// A job holds values only (copies, shared immutable data, a cancel token); it never holds the runner,
// which hands it a poster for the length of the call instead. So the runner's last reference is
// always dropped by its owner, never on one of its own workers (whose join would then abort).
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
    // Work for the owner's thread. An empty step is nothing to do.
    using Step = std::function<void()>;
    // Queues a step for the owner's thread; safe from the worker while its job runs.
    using Post = std::function<void(Step)>;
    // Computes on the worker, may post intermediate steps, and returns the step that applies its
    // outcome. It must catch its own failures and carry them in that step.
    using Job = std::function<Step(const Post& post)>;

    virtual ~JobRunner() = default;
    // REQUIRES: called on the owner's thread; `job` holds no reference to the runner.
    virtual void start(Job job) = 0;
};

// Runs every job at once on the calling thread, posted steps included: for tests and the
// command-line program.
class SyncJobRunner final : public JobRunner {
public:
    void start(Job job) override {
        if (Step step = job([](const Step& s) { if (s) s(); })) step();
    }
};

// One thread per job. The destructor waits for running jobs; their owner-thread steps are then never
// run.
// REQUIRES: `postToOwner` queues a function onto the owner's event loop and is safe from any thread;
// the runner is destroyed on the owner's thread, never by one of its own jobs.
class ThreadJobRunner final : public JobRunner {
public:
    using Poster = std::function<void(std::function<void()>)>;
    explicit ThreadJobRunner(Poster postToOwner);
    ~ThreadJobRunner() override;
    void start(Job job) override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinished();
    void postGuarded(Step step);

    Poster postToOwner_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

} // namespace corvanel
