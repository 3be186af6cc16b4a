#include "review/decision_index.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace corvanel::review {
namespace {

struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void byte(unsigned char c) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Each part is preceded by its length, so parts are not confused by where they are cut.
    void part(std::string_view text) {
        // The length in decimal digits, most significant first.
        char digits[20];
        size_t n = 0;
        for (size_t v = text.size(); n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        while (n > 0) byte(static_cast<unsigned char>(digits[--n]));
        byte(0x1f);
        for (char c : text) byte(static_cast<unsigned char>(c));
    }
};

uint64_t hashOf(std::string_view vendor, std::string_view kind, std::string_view subject) {
    Fnv f;
    f.part(vendor);
    f.part(kind);
    f.part(subject);
    return f.h;
}

} // namespace

uint64_t fingerprintOf(std::initializer_list<std::string_view> facts) {
    Fnv f;
    for (std::string_view fact : facts) f.part(fact);
    return f.h;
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

} // namespace corvanel::review
