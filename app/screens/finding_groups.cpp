#include "finding_groups.hpp"

#include <algorithm>

namespace corvanel::screens {
namespace {

struct GroupName {
    std::string_view key;
    std::string_view heading;
};

// One group per title template: the look-alike pairs and their counted tail share a title, and so
// do the three kinds of employee match.
GroupName groupOf(PartKind kind) {
    switch (kind) {
    case PartKind::sharedTax: return {"shared-tax", "Vendors sharing a tax ID"};
    case PartKind::sharedBank: return {"shared-bank", "Vendors sharing a bank account"};
    case PartKind::sharedPhone: return {"shared-phone", "Vendors sharing a phone number"};
    case PartKind::sharedAddress: return {"shared-address", "Vendors sharing an address"};
    case PartKind::sharedEmail: return {"shared-email", "Vendors sharing an email address"};
    case PartKind::lookalike:
    case PartKind::lookalikeMore:
    case PartKind::lookalikeTail: return {"lookalike", "Possible duplicate vendors"};
    case PartKind::employeeBank:
    case PartKind::employeePhone:
    case PartKind::employeeAddress: return {"employee", "Vendors matching an employee"};
    case PartKind::missingTax:
    case PartKind::missingBank:
    case PartKind::personalEmail: break;  // issues only, never findings
    }
    return {"other", "Findings"};
}

} // namespace

std::vector<FindingGroup> groupFindings(const AuditResult& result, std::span<const Finding* const> visible) {
    std::vector<FindingGroup> groups;
    const auto& parts = result.parts.findings;
    if (visible.size() <= kMaxUngroupedFindings || parts.size() != result.findings.size()) return groups;
    for (const Finding* f : visible) {
        const auto index = static_cast<size_t>(f - result.findings.data());
        const GroupName name = groupOf(parts[index].kind);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const FindingGroup& g) { return g.key == name.key; });
        if (it == groups.end()) {
            groups.push_back({name.key, name.heading, f->severity, {}});
            it = groups.end() - 1;
        }
        it->severity = std::min(it->severity, f->severity);
        it->findings.push_back(f);
    }
    return groups;
}

} // namespace corvanel::screens
