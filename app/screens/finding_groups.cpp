#include "finding_groups.hpp"

#include <algorithm>

namespace corvanel::screens {

std::vector<FindingGroup> groupFindings(const AuditResult& result, std::span<const Finding* const> visible) {
    std::vector<FindingGroup> groups;
    const auto& parts = result.parts.findings;
    if (visible.size() <= kMaxUngroupedFindings || parts.size() != result.findings.size()) return groups;
    for (const Finding* f : visible) {
        const auto index = static_cast<size_t>(f - result.findings.data());
        // One group per title template: the look-alike pairs and their counted tail share a title,
        // and so do the three kinds of employee match.
        const KindInfo& kind = kindInfo(parts[index].kind);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const FindingGroup& g) { return g.key == kind.groupKey; });
        if (it == groups.end()) {
            groups.push_back({kind.groupKey, kind.groupHeading, f->severity, {}});
            it = groups.end() - 1;
        }
        it->severity = std::min(it->severity, f->severity);
        it->findings.push_back(f);
    }
    return groups;
}

} // namespace corvanel::screens
