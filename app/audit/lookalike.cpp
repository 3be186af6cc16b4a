#include "audit/lookalike.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <numeric>

namespace corvanel::audit {
namespace {

// Name keys are already lower-case a-z, 0-9 and spaces; similarity ignores the spaces.
std::string compactForm(std::string_view key) { return text::lowerAlnum(key); }

bool passes(size_t distance, size_t longer) {
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer) >= kLookalikeThreshold;
}

double similarityOfCompact(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return 0.0;
    size_t longer = std::max(a.size(), b.size());
    return 1.0 - static_cast<double>(editDistance(a, b)) / static_cast<double>(longer);
}

} // namespace

size_t editDistance(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    std::iota(prev.begin(), prev.end(), size_t{0});
    for (size_t r = 1; r <= a.size(); ++r) {
        cur[0] = r;
        for (size_t c = 1; c <= b.size(); ++c) {
            size_t sub = prev[c - 1] + (a[r - 1] == b[c - 1] ? 0 : 1);
            cur[c] = std::min({cur[c - 1] + 1, prev[c] + 1, sub});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

double nameSimilarity(std::string_view a, std::string_view b) {
    return similarityOfCompact(compactForm(a), compactForm(b));
}

std::vector<LookalikePair> lookalikePairsAllPairs(const std::vector<std::string>& nameKeys) {
    std::vector<std::string> compact;
    compact.reserve(nameKeys.size());
    for (const auto& k : nameKeys) compact.push_back(compactForm(k));
    std::vector<LookalikePair> out;
    const auto n = static_cast<uint32_t>(nameKeys.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (nameKeys[i].empty()) continue;
        for (uint32_t j = i + 1; j < n; ++j) {
            if (nameKeys[j].empty()) continue;
            double s = nameKeys[i] == nameKeys[j] ? 1.0 : similarityOfCompact(compact[i], compact[j]);
            if (s >= kLookalikeThreshold) out.push_back({i, j, s});
        }
    }
    return out;
}

std::vector<LookalikePair> lookalikePairs(const std::vector<std::string>& nameKeys, const ProgressFn& progress) {
    std::vector<std::string> compact;
    compact.reserve(nameKeys.size());
    for (const auto& k : nameKeys) compact.push_back(compactForm(k));
    std::vector<LookalikePair> out;
    const auto n = static_cast<uint32_t>(nameKeys.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (progress && (i & 1023) == 0) progress("Comparing vendor names", static_cast<double>(i) / n);
        if (nameKeys[i].empty()) continue;
        const size_t li = compact[i].size();
        for (uint32_t j = i + 1; j < n; ++j) {
            if (nameKeys[j].empty()) continue;
            if (nameKeys[i] == nameKeys[j]) {
                out.push_back({i, j, 1.0});
                continue;
            }
            // The distance is at least the length difference, so this bound is exact to skip on.
            const size_t lj = compact[j].size();
            const size_t longer = std::max(li, lj);
            if (!passes(longer - std::min(li, lj), longer)) continue;
            double s = similarityOfCompact(compact[i], compact[j]);
            if (s >= kLookalikeThreshold) out.push_back({i, j, s});
        }
    }
    return out;
}

} // namespace corvanel::audit
