// The headline counts of a result and the metrics shown from them, read from the parts: every output
// and screen that shows them uses these, so a percentage cannot round one way here and another there.
#pragma once
#include "records/audit_result.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace corvanel {

struct VendorCounts {
    uint64_t vendors = 0;
    uint64_t withIssues = 0;  // vendors with at least one issue
    uint64_t highRisk = 0;    // of those, the ones rated high
};

inline VendorCounts vendorCounts(const AuditParts& parts) {
    VendorCounts c{parts.vendorCount, parts.rows.size(), 0};
    for (const RowPart& row : parts.rows) c.highRisk += row.severity == Severity::high;
    return c;
}

// The whole percentage of vendors without issues (100 for an empty master).
inline int64_t cleanPercent(const VendorCounts& c) {
    const double clean =
        c.vendors == 0 ? 1.0 : 1.0 - static_cast<double>(c.withIssues) / static_cast<double>(c.vendors);
    return std::llround(clean * 100.0);
}

// The result's metrics in English: Vendors, With issues, High risk, Clean.
inline std::vector<Metric> headlineMetrics(const VendorCounts& c) {
    const int64_t clean = cleanPercent(c);
    return {
        {"Vendors", std::to_string(c.vendors), Tone::neutral, static_cast<int64_t>(c.vendors)},
        {"With issues", std::to_string(c.withIssues), c.withIssues == 0 ? Tone::good : Tone::warn,
         static_cast<int64_t>(c.withIssues)},
        {"High risk", std::to_string(c.highRisk), c.highRisk == 0 ? Tone::good : Tone::bad,
         static_cast<int64_t>(c.highRisk)},
        {"Clean", std::to_string(clean) + "%", Tone::good, clean, true},
    };
}

} // namespace corvanel
