// The record types of review decisions.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanel::review {

// Declaration order is the stored number: never reorder.
enum class Status { open, confirmed, notAnIssue };

constexpr std::string_view statusName(Status s) {
    switch (s) {
    case Status::open: return "open";
    case Status::confirmed: return "confirmed";
    case Status::notAnIssue: return "not an issue";
    }
    return "open";
}

// Which issue a decision is about, independent of row order and of the run:
// - vendor: the vendor's ID, or its name key where no ID column is mapped;
// - kind: the issue's kind code ("shared-tax", "lookalike", "employee-bank", ...);
// - subject: which issue of that kind, where a vendor can have several (the other vendor of a
//   look-alike pair, the employee of a match); empty otherwise.
// The fingerprint summarises the facts the issue rests on (the shared value's key, the two compared
// name keys, the employee's key): a decision whose fingerprint no longer matches the issue is
// shown again as open, "changed since review".
struct IssueKey {
    std::string vendor;
    std::string kind;
    std::string subject;
    bool operator==(const IssueKey&) const = default;
};

struct Decision {
    IssueKey key;
    uint64_t fingerprint = 0;
    Status status = Status::open;
    std::string note;
    std::string user;     // the operating-system user who decided
    int64_t timeMs = 0;   // Unix time in milliseconds
    bool operator==(const Decision&) const = default;
};

} // namespace corvanel::review
