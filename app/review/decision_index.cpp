/*
 * Finds an issue's stored decision by binary search over sorted key hashes, then compares
 * fingerprints to tell whether its status still holds.
 */
#include "review/decision_index.hpp"

#include "text/stable_hash.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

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

// The order of the facts counts, so a caller must pass them in the same order each time.
uint64_t fingerprintOf(std::initializer_list<std::string_view> facts) {
    text::StableHash h;
    for (std::string_view fact : facts) h.part(fact);
    return h.value();
}

DecisionIndex::DecisionIndex(std::vector<Decision> decisions) : decisions_(std::move(decisions)) {
    byHash_.reserve(decisions_.size());
    for (size_t i = 0; i < decisions_.size(); ++i) byHash_.emplace_back(hashOf(decisions_[i].key.vendor, decisions_[i].key.kind, decisions_[i].key.subject),
                             static_cast<uint32_t>(i));
    // Equal hashes sort by position, so of two decisions with the same key apply returns the
    // earlier one.
    std::sort(byHash_.begin(), byHash_.end());
}

Applied DecisionIndex::apply(std::string_view vendor, std::string_view kind, std::string_view subject,
                             uint64_t fingerprint) const {
    const uint64_t h = hashOf(vendor, kind, subject);
    // No position is below 0, so the search lands on the first entry with hash h.
    for (auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::pair<uint64_t, uint32_t>{h, 0});
         it != byHash_.end() && it->first == h; ++it) {
        const Decision& d = decisions_[it->second];
        // Different keys can share a hash, so only the full key decides.
        if (d.key.vendor != vendor || d.key.kind != kind || d.key.subject != subject) continue;
        // The pointer leads into decisions_ and must not outlive this index.
        if (d.fingerprint != fingerprint) return {Status::open, true, &d};
        return {d.status, false, &d};
    }
    return {};
}

} // namespace corvanel::review
