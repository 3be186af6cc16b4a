// The cancel token a workspace shares with the jobs it starts (internal to the workspace).
#pragma once
#include "workspace/job_runner.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvanel {

class AuditWorkspace;

// What a job shares with the workspace that started it, and all it holds besides values. Workers
// read `cancelled`; steps run on the owner's thread reach the workspace through `workspace`, which the
// destructor clears before it waits for the job bodies still running.
struct JobToken {
    explicit JobToken(AuditWorkspace* owner) : workspace(owner) {}

    std::atomic<bool> cancelled{false};
    AuditWorkspace* workspace;  // owner's thread only; null once the workspace is gone

    // A job body starts only while the workspace lives, and is counted until it ends.
    bool enter() {
        std::lock_guard lock(mutex_);
        if (cancelled.load()) return false;
        ++running_;
        return true;
    }
    void leave() {
        std::lock_guard lock(mutex_);
        if (--running_ == 0) idle_.notify_all();
    }
    void cancelAndWait() {
        workspace = nullptr;
        std::unique_lock lock(mutex_);
        cancelled.store(true);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

// The job for `body`: it starts only while the workspace lives, and the workspace's destructor
// waits for it to end.
template <class Body>
JobRunner::Job guarded(std::shared_ptr<JobToken> token, Body body) {
    return [token = std::move(token), body = std::move(body)](const JobRunner::Post& post) mutable -> JobRunner::Step {
        if (!token->enter()) return {};
        struct Leave {
            JobToken& token;
            ~Leave() { token.leave(); }
        } leave{*token};
        return body(post);
    };
}

} // namespace corvanel
