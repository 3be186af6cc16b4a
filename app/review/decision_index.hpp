// Matching stored decisions to the issues of a run.
#pragma once
#include "review/decision.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvanel::review {

// A short stable text summarising an issue's facts (FNV-1a 64 over the parts, in hex): the same
// facts give the same fingerprint in every run and every version.
std::string fingerprintOf(std::initializer_list<std::string_view> facts);

struct Applied {
    Status status = Status::open;
    bool changedSinceReview = false;  // decided once, but the facts are no longer the same
    const Decision* decision = nullptr;  // the stored decision, when there is one
};

// The decisions of a store, looked up by issue. Built once per run (200,000 decisions in tens of
// milliseconds); lookups are constant time.
class DecisionIndex {
public:
    DecisionIndex() = default;
    explicit DecisionIndex(std::vector<Decision> decisions);

    // The status in force for an issue: the decided one while the fingerprint matches; open and
    // changedSinceReview when it differs; open when there is no decision.
    Applied apply(const IssueKey& key, std::string_view fingerprint) const;
    size_t size() const { return decisions_.size(); }
    const std::vector<Decision>& decisions() const { return decisions_; }

private:
    std::vector<Decision> decisions_;
    std::unordered_map<std::string, size_t> byKey_;
};

} // namespace corvanel::review
