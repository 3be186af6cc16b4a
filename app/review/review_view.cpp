// The rows a review view shows: filtered by severity, kind and status, searched as the results view
// searches (any cell, lower-cased, containing the trimmed lower-cased text), sorted by one column.
#include "review/review_table.hpp"
#include "review/review_texts.hpp"

#include "audit/lookalike.hpp"
#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::review {
namespace {

// Kind order as a number where the first kinds present weigh most, inverted so that ascending
// order puts rows with earlier kinds first.
uint32_t kindsKey(KindMask kinds) {
    uint32_t reversed = 0;
    for (unsigned b = 0; b < 16; ++b)
        if (kinds & (1u << b)) reversed |= 1u << (15 - b);
    return 0xFFFFu - reversed;
}

} // namespace

void ReviewTable::buildSearch() const {
    const IssueTable& table = result_->tables.front();
    std::vector<std::string> words;
    search_ = RowSearch(rows_.size(), [&](size_t r) -> const std::vector<std::string>& {
        if (wording_.cells) {
            words = wording_.cells(static_cast<uint32_t>(r));
        } else {
            words = table.rows[r];
        }
        for (PartKind k : kChipKinds)
            if (rows_[r].kinds & kindBit(k)) words.emplace_back(kindText(k, wording_.style));
        return words;
    });
    searchStale_ = false;
}

void ReviewTable::setRowWording(RowWording wording) {
    wording_ = std::move(wording);
    searchStale_ = true;
}

void ReviewTable::buildVendorOrder() const {
    // The label is each row's first word, lower-cased in the search copy (a language never words it).
    if (searchStale_) buildSearch();
    std::vector<std::string_view> labels(rows_.size());
    for (uint32_t r = 0; r < rows_.size(); ++r) labels[r] = search_.cell(r, 0);
    std::vector<uint32_t> order(rows_.size());
    for (uint32_t r = 0; r < order.size(); ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return labels[a] < labels[b]; });
    vendorRank_.resize(rows_.size());
    // Equal labels share a rank, so that they keep the table's order in both directions.
    for (uint32_t place = 0; place < order.size(); ++place)
        vendorRank_[order[place]] =
            place > 0 && labels[order[place]] == labels[order[place - 1]] ? vendorRank_[order[place - 1]] : place;
}

void ReviewTable::buildEvidenceKeys() const {
    const AuditParts& parts = result_->parts;
    evidenceKey_.assign(rows_.size(), 0);
    std::vector<uint32_t> mine;  // the shared values this row holds (as kind << 28 | value), sorted
    for (uint32_t r = 0; r < rows_.size(); ++r) {
        const auto [first, last] = issueRange_[r];
        mine.clear();
        for (uint32_t k = first; k < last; ++k)
            if (isShared(parts.issues[k].kind)) mine.push_back(parts.issues[k].ref);
        std::sort(mine.begin(), mine.end());
        uint32_t corroborated = 0, bestPermille = 0;
        for (uint32_t k = first; k < last; ++k) {
            const IssuePart& issue = parts.issues[k];
            if (issue.kind != PartKind::lookalike) continue;
            const double similarity = audit::nameSimilarity(parts.nameKeys[issue.row], parts.nameKeys[issue.ref]);
            bestPermille = std::max(bestPermille, static_cast<uint32_t>(std::clamp(similarity, 0.0, 1.0) * 1000.0 + 0.5));
            // The other vendor holds one of this row's shared values: the names look alike and a detail matches.
            const uint32_t other = rowOfVendor(issue.ref);
            if (other == kNoRow) continue;
            for (uint32_t m = issueRange_[other].first; m < issueRange_[other].second; ++m) {
                const IssuePart& theirs = parts.issues[m];
                if (isShared(theirs.kind) && std::binary_search(mine.begin(), mine.end(), theirs.ref)) {
                    ++corroborated;
                    break;
                }
            }
        }
        const uint32_t severity = static_cast<uint32_t>(rows_[r].severity) & 0xF;
        evidenceKey_[r] = severity << 28 | (15 - std::min(corroborated, 15u)) << 24 | (1023 - std::min(bestPermille, 1023u)) << 12 |
                          (4095 - std::min(rows_[r].issueCount, 4095u));
    }
}

std::vector<uint32_t> ReviewTable::view(const ReviewFilter& filter, ReviewSort sort, bool descending,
                                        std::string_view search) const {
    std::vector<uint32_t> out;
    if (rows_.empty()) return out;
    const std::string query = text::toLower(text::trim(search));

    // Rows whose words hold the query, marked in one scan of the whole copy.
    std::vector<bool> found;
    if (!query.empty()) {
        if (searchStale_) buildSearch();
        found.assign(rows_.size(), false);
        for (size_t r : search_.find(query)) found[r] = true;
    }

    out.reserve(rows_.size());
    for (uint32_t r = 0; r < rows_.size(); ++r) {
        const ReviewRow& row = rows_[r];
        if (!(filter.severities & severityBit(row.severity)) || !(filter.statuses & statusBit(row.status)) ||
            !(filter.kinds & row.kinds) || (filter.hideDismissed && row.status == RowStatus::notAnIssue) ||
            (filter.changedOnly && !row.changed) ||
            (!found.empty() && !found[r]))
            continue;
        out.push_back(r);
    }
    if (sort == ReviewSort::vendor && vendorRank_.size() != rows_.size()) buildVendorOrder();
    if (sort == ReviewSort::evidence && evidenceKey_.size() != rows_.size()) buildEvidenceKeys();
    if (sort == ReviewSort::table) {
        if (descending) std::reverse(out.begin(), out.end());
        return out;
    }

    // Sorted as (key, row) packed in one number: ties keep the table's order in either direction.
    std::vector<uint64_t> keyed(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t r = out[i];
        const ReviewRow& row = rows_[r];
        uint32_t key = 0;
        switch (sort) {
        case ReviewSort::severity: key = static_cast<uint32_t>(row.severity); break;
        case ReviewSort::vendor: key = vendorRank_[r]; break;
        case ReviewSort::kinds: key = kindsKey(row.kinds); break;
        case ReviewSort::count: key = row.issueCount; break;
        case ReviewSort::status: key = static_cast<uint32_t>(row.status); break;
        case ReviewSort::evidence: key = evidenceKey_[r]; break;
        case ReviewSort::table: break;
        }
        if (descending) key = UINT32_MAX - key;
        keyed[i] = (uint64_t{key} << 32) | r;
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint32_t>(keyed[i]);
    return out;
}

} // namespace corvanel::review
