/*
 * Turns name keys into groups of rows with equal compact names, then folds similar pairs of groups
 * into one result. groupNames runs first; the collector takes over its grouping, seeds each group
 * with its own rows, receives pairs through add and hands its data over in finish. The link list
 * is cut back by shrink as it grows, while partner counts and nearest rows take in every pair
 * added.
 */
#include "audit/name_groups.hpp"

#include "audit/edit_distance.hpp"

namespace corvanel::audit {

NameGroups groupNames(const std::vector<std::string>& nameKeys) {
    const auto n = static_cast<uint32_t>(nameKeys.size());
    NameGroups g(n);
    size_t bytes = 0;  // compact names are never longer than their keys
    for (const std::string& key : nameKeys) bytes += key.size();
    g.keys.reserveBytes(bytes);
    for (uint32_t r = 0; r < n; ++r) {
        const std::string& key = nameKeys[r];
        if (!key.empty()) {
            // Keys from nameKey hold only a-z, 0-9 and spaces; anything else takes the full rule.
            const bool simple = std::all_of(key.begin(), key.end(), [](char c) {
                return c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            });
            if (simple) {
                // The words without the spaces between them, a word at a time.
                std::string_view rest = key;
                // "acme tools ltd" becomes acmetoolsltd; the last word has no space after it and
                // is appended after the loop.
                for (size_t space = rest.find(' '); space != std::string_view::npos; space = rest.find(' ')) {
                    g.keys.append(rest.substr(0, space));
                    rest.remove_prefix(space + 1);
                }
                g.keys.append(rest);
            } else {
                g.keys.append(compactForm(key));
            }
            if (g.keys.rowText().empty()) {
                g.keys.append('\x01');
                g.keys.append(key);
            }
        }
        // Empty keys end a row too, so that key positions keep matching row numbers.
        g.keys.endRow();
    }
    g.rows = groupEqualKeys(g.keys);
    return g;
}

// A budget of 0 is raised to 1 because shrink reads the link at budget_ - 1.
MatchCollector::MatchCollector(NameGroups g, size_t linkBudget, const RowMarks& marked)
    : g_(std::move(g)), budget_(std::max<size_t>(linkBudget, 1)), shrinkAt_(2 * budget_) {
    const size_t groups = g_.count();
    partners_.resize(groups);
    nearest_.resize(groups * kNearestPartners);
    nearestCount_.resize(groups);
    for (uint32_t k = 0; k < groups; ++k) {
        // Rows of one group are partners of each other, so the count starts at the group's size
        // less the row itself.
        partners_[k] = groupSize(k) - 1;
        const size_t n = std::min<size_t>(kNearestPartners, groupSize(k));
        std::copy_n(g_.rows.rows.begin() + g_.rows.start[k], n, nearest_.begin() + k * kNearestPartners);
        nearestCount_[k] = static_cast<uint8_t>(n);
    }
    if (!marked.empty()) {
        markedIn_.assign(groups, 0);
        for (uint32_t k = 0; k < groups; ++k)
            for (uint32_t r : g_.rows.group(k)) markedIn_[k] += marked[r];
        markedPartners_ = markedIn_;
    }
}

NameMatches MatchCollector::finish() && {
    NameMatches m;
    m.groupOf = std::move(g_.rows.groupOf);
    m.memberStart = std::move(g_.rows.start);
    m.members = std::move(g_.rows.rows);
    const size_t groups = m.groupCount();
    m.partners = std::move(partners_);
    m.markedPartners = std::move(markedPartners_);
    m.nearestStart.assign(groups + 1, 0);
    for (uint32_t k = 0; k < groups; ++k) {
        // A group without partners holds a single row, which is no partner of itself, so its range
        // stays empty.
        if (m.partners[k] > 0)
            m.nearest.insert(m.nearest.end(), nearest_.begin() + k * kNearestPartners,
                             nearest_.begin() + k * kNearestPartners + nearestCount_[k]);
        m.nearestStart[k + 1] = static_cast<uint32_t>(m.nearest.size());
    }
    std::vector<uint32_t>().swap(nearest_);
    m.linksCompleteThrough = cutoff_ == UINT32_MAX ? NameMatches::kNoGroup : cutoff_;
    // Each link is counted for both ends, one slot late, so the running sum yields starts: links
    // 0-1 and 0-2 over three groups give 0, 2, 3, 4.
    m.linkStart.assign(groups + 1, 0);
    for (const auto& s : links_) {
        ++m.linkStart[s.a + 1];
        ++m.linkStart[s.b + 1];
    }
    for (size_t k = 0; k < groups; ++k) m.linkStart[k + 1] += m.linkStart[k];
    m.links.resize(m.linkStart.back());
    std::vector<uint32_t> fill(m.linkStart.begin(), m.linkStart.end() - 1);
    for (const auto& s : links_) {
        m.links[fill[s.a]++] = {s.b, s.similarity};
        m.links[fill[s.b]++] = {s.a, s.similarity};
    }
    for (size_t k = 0; k < groups; ++k)
        std::sort(m.links.begin() + m.linkStart[k], m.links.begin() + m.linkStart[k + 1],
                  [](const NameMatches::Link& x, const NameMatches::Link& y) { return x.group < y.group; });
    return m;
}

// With budget 2 and lower groups 0, 1, 1, 3, cutoff_ becomes 1 and three links stay: ties at the
// cutoff are kept so that every group up to it has all its links.
void MatchCollector::shrink() {
    auto low = [](const SimilarGroups& s) { return std::min(s.a, s.b); };
    std::sort(links_.begin(), links_.end(), [&](const SimilarGroups& x, const SimilarGroups& y) { return low(x) < low(y); });
    cutoff_ = low(links_[budget_ - 1]);
    links_.erase(std::find_if(links_.begin() + static_cast<ptrdiff_t>(budget_), links_.end(),
                              [&](const SimilarGroups& s) { return low(s) > cutoff_; }),
                 links_.end());
    links_.shrink_to_fit();
    // Ties can leave more than the budget, so at least budget_ further links must arrive before
    // the next sort.
    shrinkAt_ = std::max(2 * budget_, links_.size() + budget_);
}

} // namespace corvanel::audit
