// The look-alike rule computed directly over every pair of rows: the reference the join is checked
// against, and the expansion of matches back into pairs.
#include "audit/edit_distance.hpp"
#include "audit/lookalike.hpp"
#include "audit/name_groups.hpp"

#include <algorithm>
#include <stdexcept>

namespace corvanel::audit {

// Runs in time quadratic in the rows. With i < j throughout, each pair appears once, ordered by i
// and then j.
std::vector<LookalikePair> lookalikePairsAllPairs(const std::vector<std::string>& nameKeys) {
    std::vector<std::string> compact;
    compact.reserve(nameKeys.size());
    for (const auto& k : nameKeys) compact.push_back(compactForm(k));
    std::vector<LookalikePair> out;
    const auto n = static_cast<uint32_t>(nameKeys.size());
    for (uint32_t i = 0; i < n; ++i) {
        // Without this skip two rows with empty keys would count as equal and score 1.0.
        if (nameKeys[i].empty()) continue;
        for (uint32_t j = i + 1; j < n; ++j) {
            if (nameKeys[j].empty()) continue;
            // Equal keys must not go through the compact forms: if those are empty,
            // similarityOfCompact returns 0.0 even for identical keys.
            double s = nameKeys[i] == nameKeys[j] ? 1.0 : similarityOfCompact(compact[i], compact[j]);
            if (s >= kLookalikeThreshold) out.push_back({i, j, s});
        }
    }
    return out;
}

NameMatches matchNamesAllPairs(const std::vector<std::string>& nameKeys, const ProgressFn&, const RowMarks& marked) {
    MatchCollector collector(groupNames(nameKeys), SIZE_MAX / 4, marked);
    const RowGroups& g = collector.grouping().rows;
    // With rows 0 and 2 in group 0 and rows 1 and 3 in group 1, only pair (0, 1) is added; (0, 3),
    // (1, 2) and (2, 3) repeat the same link, and (0, 2) and (1, 3) lie within one group.
    for (const auto& p : lookalikePairsAllPairs(nameKeys)) {
        const uint32_t a = g.groupOf[p.i], b = g.groupOf[p.j];
        // Each pair of groups once, from the first row of the earlier-numbered group.
        if (a < b && g.rows[g.start[a]] == p.i && g.rows[g.start[b]] == p.j) collector.add({a, b, p.similarity});
    }
    return std::move(collector).finish();
}

// Keeping only members after row i yields a pair once, from its earlier row. This needs links
// listed under both groups: with group 0 = {0, 3} and group 1 = {1}, pair (1, 3) is found only
// through the links of group 1.
std::vector<LookalikePair> expandPairs(const NameMatches& m) {
    // With a partial link list, pairs would be missing from the result without any sign.
    if (m.linksCompleteThrough != NameMatches::kNoGroup) throw std::logic_error("expandPairs needs every link");
    std::vector<LookalikePair> out, row;
    for (uint32_t i = 0; i < m.groupOf.size(); ++i) {
        const uint32_t g = m.groupOf[i];
        if (g == NameMatches::kNoGroup) continue;
        row.clear();
        for (uint32_t k = m.memberStart[g]; k < m.memberStart[g + 1]; ++k)
            if (m.members[k] > i) row.push_back({i, m.members[k], 1.0});
        for (uint32_t l = m.linkStart[g]; l < m.linkStart[g + 1]; ++l) {
            const auto& link = m.links[l];
            for (uint32_t k = m.memberStart[link.group]; k < m.memberStart[link.group + 1]; ++k)
                if (m.members[k] > i) row.push_back({i, m.members[k], link.similarity});
        }
        // Members arrive group by group, so sorting by j restores the order lookalikePairsAllPairs
        // produces.
        std::sort(row.begin(), row.end(), [](const LookalikePair& a, const LookalikePair& b) { return a.j < b.j; });
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace corvanel::audit
