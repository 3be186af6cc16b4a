#include "review/decision_index.hpp"

#include "audit/texts.hpp"
#include "text/stable_hash.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace corvanel::review {
namespace {

uint64_t hashOf(std::string_view vendor, std::string_view kind, std::string_view subject) {
    text::StableHash h;
    h.part(vendor);
    h.part(kind);
    h.part(subject);
    return h.value();
}

} // namespace

uint64_t fingerprintOf(std::initializer_list<std::string_view> facts) {
    text::StableHash h;
    for (std::string_view fact : facts) h.part(fact);
    return h.value();
}

DecisionIndex::DecisionIndex(std::vector<Decision> decisions) : decisions_(std::move(decisions)) {
    byHash_.reserve(decisions_.size());
    for (size_t i = 0; i < decisions_.size(); ++i) byHash_.emplace_back(hashOf(decisions_[i].key.vendor, decisions_[i].key.kind, decisions_[i].key.subject),
                             static_cast<uint32_t>(i));
    std::sort(byHash_.begin(), byHash_.end());
}

Applied DecisionIndex::apply(std::string_view vendor, std::string_view kind, std::string_view subject,
                             uint64_t fingerprint) const {
    const uint64_t h = hashOf(vendor, kind, subject);
    for (auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::pair<uint64_t, uint32_t>{h, 0});
         it != byHash_.end() && it->first == h; ++it) {
        const Decision& d = decisions_[it->second];
        if (d.key.vendor != vendor || d.key.kind != kind || d.key.subject != subject) continue;
        if (d.fingerprint != fingerprint) return {Status::open, true, &d};
        return {d.status, false, &d};
    }
    return {};
}

namespace {

std::string tripleOf(std::string_view vendor, std::string_view kind, std::string_view subject) {
    std::string t;
    t.reserve(vendor.size() + kind.size() + subject.size() + 2);
    t.append(vendor).append(1, '\x1f').append(kind).append(1, '\x1f').append(subject);
    return t;
}

} // namespace

Adoption adoptFormerKeys(std::vector<Decision>& decisions, const AuditParts& parts) {
    Adoption result;
    if (parts.formerKeyRows.empty() || decisions.empty()) return result;
    auto formerOf = [&](uint32_t row) -> std::optional<std::string_view> {
        const auto it = std::lower_bound(parts.formerKeyRows.begin(), parts.formerKeyRows.end(), row);
        if (it == parts.formerKeyRows.end() || *it != row) return std::nullopt;
        return parts.formerKeys[static_cast<uint32_t>(it - parts.formerKeyRows.begin())];
    };
    std::unordered_map<std::string, size_t> byKey;
    for (size_t i = 0; i < decisions.size(); ++i)
        byKey.emplace(tripleOf(decisions[i].key.vendor, decisions[i].key.kind, decisions[i].key.subject), i);

    struct Candidate {
        uint32_t issue;
        bool sameFacts;
    };
    std::unordered_map<size_t, std::vector<Candidate>> candidates;
    for (uint32_t k = 0; k < parts.issues.size(); ++k) {
        const IssuePart& issue = parts.issues[k];
        const auto rowFormer = formerOf(issue.row);
        const auto subjectFormer = issue.kind == PartKind::lookalike ? formerOf(issue.ref) : std::nullopt;
        if (!rowFormer && !subjectFormer) continue;
        const audit::IssueFacts f = audit::issueFacts(parts, issue);
        const auto old = byKey.find(tripleOf(rowFormer.value_or(f.vendor), f.kind, subjectFormer.value_or(f.subject)));
        if (old == byKey.end() || byKey.count(tripleOf(f.vendor, f.kind, f.subject))) continue;
        const bool same = decisions[old->second].fingerprint == fingerprintOf({f.facts[0], f.facts[1]});
        candidates[old->second].push_back({k, same});
    }
    std::vector<size_t> order;
    for (const auto& [index, list] : candidates) order.push_back(index);
    std::sort(order.begin(), order.end());  // the same result whatever the hash order
    for (size_t index : order) {
        const auto& list = candidates[index];
        const size_t sameFacts = static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const Candidate& c) { return c.sameFacts; }));
        const Candidate* chosen = nullptr;
        if (sameFacts == 1) {
            chosen = &*std::find_if(list.begin(), list.end(), [](const Candidate& c) { return c.sameFacts; });
        } else if (sameFacts == 0 && list.size() == 1) {
            chosen = &list.front();
        }
        if (!chosen) {
            ++result.ambiguous;
            continue;
        }
        const audit::IssueFacts f = audit::issueFacts(parts, parts.issues[chosen->issue]);
        Decision copy = decisions[index];
        copy.key = {std::string(f.vendor), std::string(f.kind), std::string(f.subject)};
        decisions.push_back(std::move(copy));
        ++result.adopted;
    }
    return result;
}

} // namespace corvanel::review
