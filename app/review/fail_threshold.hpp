// The rule of a failure threshold for scheduled checks (the command line's --fail-on): how many
// flagged vendors at or above a severity still need attention.
#pragma once
#include "records/audit_result.hpp"

#include <cstddef>
#include <vector>

namespace corvanel::review {

// Vendors of the issue table whose severity is at or above `threshold` and that have an issue that
// still counts. `counts` holds one flag per issue (AuditParts::issues order): an issue stops counting
// when its review says "not an issue" or, against a baseline, when it is already known. Empty: every
// issue counts.
size_t vendorsAtOrAbove(const AuditResult& result, Severity threshold, const std::vector<bool>& counts);

} // namespace corvanel::review
