// The review decisions of one analyst team, in one SQLite file: the current decision of each issue
// and every change ever made (an audit trail).
#pragma once
#include "review/decision.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvanel::review {

// A store that cannot be used; what() is the sentence the user reads. The file is left untouched.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Safe for several processes at once (SQLite's locking in WAL mode; a writer waits up to 10 s for
// another). Each record() is one transaction: a process killed midway loses at most that call.
// Not shared between threads.
class DecisionStore {
public:
    // Opens the file, or creates it (and its folder) when it does not exist, bringing an older
    // schema up to date. Throws StoreError for a file that is damaged, not a review file, written by
    // a newer version, or cannot be opened; such a file is never written to.
    explicit DecisionStore(const std::string& path);
    ~DecisionStore();
    DecisionStore(const DecisionStore&) = delete;
    DecisionStore& operator=(const DecisionStore&) = delete;

    // The current decision of every issue that has one, in no particular order.
    std::vector<Decision> decisions() const;
    // Stores the decisions (replacing earlier ones of the same issues) and appends each to the history,
    // all or nothing. Throws StoreError when the file cannot be written.
    void record(const std::vector<Decision>& decisions);
    // Every recorded change, oldest first.
    std::vector<Decision> history() const;
    // Every recorded change of one issue, oldest first.
    std::vector<Decision> history(const IssueKey& key) const;
    // Takes decisions back (an undo), all or nothing: each of `previous` becomes the issue's decision
    // again as it was, and the issues of `cleared` have none again. The history gains one record per
    // issue with the status and note restored (open and no note for a cleared one), by `user` at
    // `timeMs`. Throws StoreError when the file cannot be written.
    void restore(const std::vector<Decision>& previous, const std::vector<IssueKey>& cleared, const std::string& user,
                 int64_t timeMs);
    // A number that changes when another connection (another window or program) commits to the file:
    // a cheap test of whether decisions() needs reading again.
    int64_t changeCounter() const;

    // The schema this program writes; a file with a higher one is refused.
    static constexpr int kSchemaVersion = 1;

private:
    void open(bool exists);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace corvanel::review
