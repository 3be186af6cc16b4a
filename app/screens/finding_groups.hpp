// Findings gathered by kind, one group per title template (the groups of records/issue_kinds.hpp:
// "Vendors sharing a tax ID", "Possible duplicate vendors", ...), so that a result with hundreds of
// findings shows a few headings and the issue table below stays within reach.
#pragma once
#include "records/audit_result.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace corvanel::screens {

// Up to this many findings are listed one by one; more are grouped.
inline constexpr size_t kMaxUngroupedFindings = 20;

struct FindingGroup {
    std::string_view key;      // stable code of the group ("shared-tax", "lookalike", "employee")
    std::string_view heading;  // English heading, a display text
    Severity severity = Severity::info;  // the highest of its findings
    std::vector<const Finding*> findings;  // in result order
};

// The groups of `visible` (findings of `result`, in result order), in the order their first
// finding appears. Empty when there are at most kMaxUngroupedFindings, or when the result carries
// no parts to tell the kinds apart.
std::vector<FindingGroup> groupFindings(const AuditResult& result, std::span<const Finding* const> visible);

} // namespace corvanel::screens
