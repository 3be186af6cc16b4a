/*
 * Counts flagged vendors at or above a severity by first marking the vendor rows that have a
 * counting issue, then testing each issue table row against those marks.
 */
#include "review/fail_threshold.hpp"

namespace corvanel::review {

size_t vendorsAtOrAbove(const AuditResult& result, Severity threshold, const std::vector<bool>& counts) {
    if (result.tables.empty()) return 0;
    const AuditParts& parts = result.parts;
    const auto& severities = result.tables.front().rowSeverities;
    // With empty `counts` every vendor starts open; otherwise a vendor opens only through an issue
    // whose flag is set.
    std::vector<bool> open(parts.vendorCount, counts.empty());
    for (size_t i = 0; i < counts.size() && i < parts.issues.size(); ++i)
        if (counts[i]) open[parts.issues[i].row] = true;
    size_t remaining = 0;
    // Severities are declared high first: at or above means not after.
    for (size_t r = 0; r < severities.size() && r < parts.rows.size(); ++r)
        remaining += severities[r] && *severities[r] <= threshold && open[parts.rows[r].row];
    return remaining;
}

} // namespace corvanel::review
