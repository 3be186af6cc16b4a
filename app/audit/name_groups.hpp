// Rows grouped by equal compact names, and the collector that folds the similar pairs of groups the
// join finds into NameMatches.
#pragma once
#include "audit/equal_keys.hpp"
#include "audit/lookalike.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvanel::audit {

// Rows grouped by equal compact names. A key whose compact form is empty (possible only for keys
// that nameKey would not produce) pairs with equal keys alone, as in the all-pairs rule.
struct NameGroups {
    RowGroups rows;
    KeyColumn keys;  // per row: the compact name, or 0x01 + the key when the compact name is empty

    explicit NameGroups(size_t rowCount) : keys(rowCount) {}
    size_t count() const { return rows.size(); }
    // Compact name of group k; may be similar to other groups only when joinable.
    std::string_view text(uint32_t k) const { return keys.key(rows.rows[rows.start[k]]); }
    bool joinable(uint32_t k) const { return text(k)[0] != '\x01'; }
};

NameGroups groupNames(const std::vector<std::string>& nameKeys);

struct SimilarGroups {
    uint32_t a, b;  // groups
    double similarity;
};

// Folds the similar group pairs of a run, in any order, into NameMatches with bounded memory: partner
// counts (of all rows and of marked ones) and nearest partners are updated pair by pair; the links
// themselves are kept only for the lowest-numbered groups once more than `linkBudget` have been found.
// Not thread-safe.
class MatchCollector {
public:
    MatchCollector(NameGroups g, size_t linkBudget, const RowMarks& marked);

    void add(const SimilarGroups& s) {
        partners_[s.a] += groupSize(s.b);
        partners_[s.b] += groupSize(s.a);
        if (!markedIn_.empty()) {
            markedPartners_[s.a] += markedIn_[s.b];
            markedPartners_[s.b] += markedIn_[s.a];
        }
        offer(s.a, s.b);
        offer(s.b, s.a);
        if (std::min(s.a, s.b) > cutoff_) return;
        links_.push_back(s);
        if (links_.size() >= shrinkAt_) shrink();
    }

    NameMatches finish() &&;

    // The grouping the matches are built on; the join reads it while the collector owns it.
    const NameGroups& grouping() const { return g_; }

private:
    uint32_t groupSize(uint32_t k) const { return g_.rows.sizeOf(k); }

    // Merges the first rows of group `from` into the nearest partners of group `to`.
    void offer(uint32_t to, uint32_t from) {
        uint32_t* list = nearest_.data() + to * kNearestPartners;
        const size_t count = nearestCount_[to];
        const uint32_t* rows = g_.rows.rows.data() + g_.rows.start[from];
        const size_t offered = std::min<size_t>(kNearestPartners, groupSize(from));
        if (count == kNearestPartners && rows[0] > list[count - 1]) return;
        std::array<uint32_t, kNearestPartners> merged;
        size_t n = 0, x = 0, y = 0;
        while (n < kNearestPartners && (x < count || y < offered))
            merged[n++] = y == offered || (x < count && list[x] < rows[y]) ? list[x++] : rows[y++];
        std::copy_n(merged.begin(), n, list);
        nearestCount_[to] = static_cast<uint8_t>(n);
    }

    // Keeps the links of the lowest groups: at least budget_ of them, cut between two groups.
    void shrink();

    NameGroups g_;
    size_t budget_, shrinkAt_;
    std::vector<uint64_t> partners_;
    std::vector<uint32_t> nearest_;  // kNearestPartners per group, ascending
    std::vector<uint8_t> nearestCount_;
    std::vector<SimilarGroups> links_;
    std::vector<uint32_t> markedIn_, markedPartners_;  // per group; empty without marks
    uint32_t cutoff_ = UINT32_MAX;  // links of groups above this one are no longer kept
};

} // namespace corvanel::audit
