// Matching stored decisions to the issues of a run.
#pragma once
#include "records/audit_parts.hpp"
#include "review/decision.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

namespace corvanel::review {

// A stable number summarising an issue's facts (FNV-1a 64 over the parts, each preceded by its
// length): the same facts give the same fingerprint in every run and every version.
uint64_t fingerprintOf(std::initializer_list<std::string_view> facts);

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
    Applied apply(std::string_view vendor, std::string_view kind, std::string_view subject, uint64_t fingerprint) const;
    Applied apply(const IssueKey& key, uint64_t fingerprint) const {
        return apply(key.vendor, key.kind, key.subject, fingerprint);
    }
    size_t size() const { return decisions_.size(); }
    const std::vector<Decision>& decisions() const { return decisions_; }

private:
    std::vector<Decision> decisions_;
    // (hash of the key, position in decisions_), sorted: no per-lookup allocation, no node per entry.
    std::vector<std::pair<uint64_t, uint32_t>> byHash_;
};

// Decisions stored under the key an earlier version gave a vendor without an ID (its blank ID cell,
// or a name key several vendors share; see audit::assignVendorKeys). Each is adopted, copied under the
// vendor's present key and appended to `decisions`, when exactly one issue of the run can be the one
// it was made on (its fingerprint decides between several) and that issue has no decision of its
// own. The stored decisions are never changed; one that several vendors fit applies to none of them
// and is counted in `ambiguous`, so that the user can be told.
struct Adoption {
    size_t adopted = 0;
    size_t ambiguous = 0;
};
Adoption adoptFormerKeys(std::vector<Decision>& decisions, const AuditParts& parts);

} // namespace corvanel::review
