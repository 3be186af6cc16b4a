/*
 * Scores two names by the edits between them relative to the longer one. nameSimilarity compacts
 * both names and hands them to similarityOfCompact, which uses the plain row-by-row editDistance;
 * boundedEditDistance is a separate bit-parallel route, exact only up to its limit.
 */
#include "audit/edit_distance.hpp"

#include "text/unicode.hpp"

#include <numeric>
#include <utility>

namespace corvanel::audit {

std::string compactForm(std::string_view key) { return text::lowerAlnum(key); }

double similarityOfCompact(std::string_view a, std::string_view b) {
    // Also keeps two empty names from dividing zero by zero.
    if (a.empty() || b.empty()) return 0.0;
    return similarityOf(editDistance(a, b), std::max(a.size(), b.size()));
}

double nameSimilarity(std::string_view a, std::string_view b) {
    return similarityOfCompact(compactForm(a), compactForm(b));
}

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
    // The swap after each row leaves the finished row in prev, not cur.
    return prev[b.size()];
}

size_t boundedEditDistance(std::string_view a, std::string_view b, size_t limit) {
    // Distance is symmetric, so swapping is harmless, and it keeps the size subtraction below from
    // wrapping.
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > limit) return limit + 1;
    if (a.empty()) return 0;
    if (a.size() > 64) {
        BlockPattern pattern;
        pattern.assign(a);
        return pattern.distance(b, limit);
    }
    WordMasks peq{};
    setMasks(peq, a);
    return myersBounded(peq, a.size(), b, limit);
}

} // namespace corvanel::audit
