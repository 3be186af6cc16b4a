#include "audit/run_state.hpp"

#include <algorithm>
#include <queue>
#include <tuple>

namespace corvanel::audit {

NameMatches matchVendorNames(const RunState& state, const ProgressFn& progress, NameMatcher matcher, TextPool& nameKeys) {
    if (progress) progress("Comparing vendor names", 0.0);
    const FieldColumn name = state.column("name");
    std::vector<std::string> keys(state.vendors.rowCount());
    if (name.index)
        for (size_t r = 0; r < keys.size(); ++r) keys[r] = nameKey(state.vendors.cell(r, *name.index));
    NameMatches matches = matcher(keys, progress, state.highRiskLabels);
    size_t bytes = 0;
    for (const auto& k : keys) bytes += k.size();
    nameKeys.reserve(keys.size(), bytes);
    for (const auto& k : keys) nameKeys.add(k);
    return matches;
}

uint64_t lookalikePairCount(const NameMatches& m) {
    uint64_t pairs = 0;
    for (uint32_t g = 0; g < m.groupCount(); ++g) pairs += m.partners[g] * m.groupSize(g);
    return pairs / 2;
}

// Per row with partners, the nearest ones named (up to kMaxLookalikeIssuesPerRow), and one counting
// the rest when there are more.
size_t lookalikeIssueCount(const NameMatches& m) {
    size_t count = 0;
    for (uint32_t r = 0; r < m.groupOf.size(); ++r) {
        const uint32_t g = m.groupOf[r];
        if (g == NameMatches::kNoGroup || m.partners[g] == 0) continue;
        const auto begin = m.nearest.begin() + m.nearestStart[g], end = m.nearest.begin() + m.nearestStart[g + 1];
        const size_t named = std::min<size_t>(kMaxLookalikeIssuesPerRow, static_cast<size_t>(end - begin) - std::count(begin, end, r));
        count += named + (m.partners[g] > named ? 1 : 0);
    }
    return count;
}

// The look-alike pairs, in the order of comparing every pair (i ascending, then j), but built from the
// grouped matches so that a group of k equal names costs O(k) work and text instead of O(k²).
void addLookalikeIssues(RunState& state, const NameMatches& m) {
    // Every row of a group has the same partners (apart from itself): the group's rows plus the rows of
    // its linked groups. The matches keep the smallest kNearestPartners of them per group, enough to
    // name the first partners of each of its rows in ascending order.
    const auto& partners = m.partners;
    const auto& first = m.nearest;
    const auto& firstStart = m.nearestStart;

    // Rows first flagged here enter the issue table in the order of their first pair.
    struct Appearance {
        uint32_t i, j, second, row;
    };
    std::vector<Appearance> appearances;
    const uint32_t n = static_cast<uint32_t>(m.groupOf.size());
    for (uint32_t r = 0; r < n; ++r) {
        const uint32_t g = m.groupOf[r];
        if (g == NameMatches::kNoGroup || partners[g] == 0) continue;
        uint32_t p = first[firstStart[g]] == r ? first[firstStart[g] + 1] : first[firstStart[g]];
        appearances.push_back(p < r ? Appearance{p, r, 1, r} : Appearance{r, p, 0, r});
    }
    std::sort(appearances.begin(), appearances.end(), [](const Appearance& a, const Appearance& b) {
        return std::tie(a.i, a.j, a.second) < std::tie(b.i, b.j, b.second);
    });
    for (const auto& a : appearances) {
        const uint32_t g = m.groupOf[a.row];
        size_t named = 0, namedHighRisk = 0;
        for (uint32_t k = firstStart[g]; k < firstStart[g + 1] && named < kMaxLookalikeIssuesPerRow; ++k) {
            if (first[k] == a.row) continue;
            const bool highRisk = state.labelHighRisk(first[k]);
            state.addIssue({a.row, PartKind::lookalike, first[k]}, highRisk);
            ++named;
            namedHighRisk += highRisk;
        }
        if (partners[g] > named) {
            // The look-alikes counted here are one issue each.
            const uint64_t more = partners[g] - named;
            const bool hiddenHighRisk =
                !m.markedPartners.empty() && m.markedPartners[g] > namedHighRisk + (state.labelHighRisk(a.row) ? 1 : 0);
            state.addIssue({a.row, PartKind::lookalikeMore, static_cast<uint32_t>(more)}, hiddenHighRisk);
        }
    }

    // One finding per pair in pair order, up to kMaxLookalikeFindings; the rest are counted.
    // Rows are listed while their links are complete; when links had to be dropped, the complete rows
    // still hold more than kMaxLookalikeFindings pairs.
    const uint64_t totalPairs = lookalikePairCount(m);
    uint64_t listed = 0;
    // Partners above i come from the group itself and from each linked group: merge those ascending
    // lists with a heap of cursors.
    struct Cursor {
        uint32_t row, at, end;
        double similarity;
        bool operator>(const Cursor& o) const { return row > o.row; }
    };
    std::priority_queue<Cursor, std::vector<Cursor>, std::greater<>> heap;
    for (uint32_t i = 0; i < n && listed < kMaxLookalikeFindings; ++i) {
        const uint32_t g = m.groupOf[i];
        if (g == NameMatches::kNoGroup || partners[g] == 0) continue;
        if (!m.linksComplete(g)) break;
        heap = {};
        auto open = [&](uint32_t h, double similarity) {
            const auto begin = m.members.begin() + m.memberStart[h], end = m.members.begin() + m.memberStart[h + 1];
            const auto at = std::upper_bound(begin, end, i);
            if (at != end)
                heap.push({*at, static_cast<uint32_t>(at - m.members.begin()), m.memberStart[h + 1], similarity});
        };
        open(g, 1.0);
        for (uint32_t l = m.linkStart[g]; l < m.linkStart[g + 1]; ++l) open(m.links[l].group, m.links[l].similarity);
        while (!heap.empty() && listed < kMaxLookalikeFindings) {
            Cursor cur = heap.top();
            heap.pop();
            state.addFinding({cur.similarity, i, cur.row, PartKind::lookalike});
            ++listed;
            if (++cur.at < cur.end) {
                cur.row = m.members[cur.at];
                heap.push(cur);
            }
        }
    }
    if (totalPairs > listed) {
        FindingPart tail;
        tail.kind = PartKind::lookalikeTail;
        tail.setCount(totalPairs - listed);
        state.addFinding(tail);
    }
}

} // namespace corvanel::audit
