#include "review/decision_index.hpp"

#include <cstdint>

namespace corvanel::review {
namespace {

// The parts of a key, separated by a unit separator, which no part of a key contains in practice;
// the lengths in front make the joining unambiguous anyway.
std::string joinedKey(const IssueKey& key) {
    std::string out;
    for (const std::string* part : {&key.vendor, &key.kind, &key.subject}) {
        out += std::to_string(part->size());
        out += '\x1f';
        out += *part;
    }
    return out;
}

} // namespace

std::string fingerprintOf(std::initializer_list<std::string_view> facts) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 0x100000001b3ull;
    };
    for (std::string_view fact : facts) {
        for (char c : std::to_string(fact.size())) mix(static_cast<unsigned char>(c));
        mix(0x1f);
        for (char c : fact) mix(static_cast<unsigned char>(c));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xF];
    return out;
}

DecisionIndex::DecisionIndex(std::vector<Decision> decisions) : decisions_(std::move(decisions)) {
    byKey_.reserve(decisions_.size());
    for (size_t i = 0; i < decisions_.size(); ++i) byKey_[joinedKey(decisions_[i].key)] = i;
}

Applied DecisionIndex::apply(const IssueKey& key, std::string_view fingerprint) const {
    const auto it = byKey_.find(joinedKey(key));
    if (it == byKey_.end()) return {};
    const Decision& d = decisions_[it->second];
    if (d.fingerprint != fingerprint) return {Status::open, true, &d};
    return {d.status, false, &d};
}

} // namespace corvanel::review
