// The rows a review view shows: filtered by severity, kind and status, searched as the results view
// searches (any cell, lower-cased, containing the trimmed lower-cased text), sorted by one column.
#include "review/review_table.hpp"

#include "audit/lookalike.hpp"
#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::review {
namespace {

// `cell` lower-cased, written at `out`: ASCII in one pass; returns false, having written part of it,
// at the first byte outside ASCII.
bool lowerAscii(char* out, std::string_view cell) {
    for (char c : cell) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
        *out++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
}

// Kind order as a number where the first kinds present weigh most, inverted so that ascending
// order puts rows with earlier kinds first.
uint32_t kindsKey(KindMask kinds) {
    uint32_t reversed = 0;
    for (unsigned b = 0; b < 16; ++b)
        if (kinds & (1u << b)) reversed |= 1u << (15 - b);
    return 0xFFFFu - reversed;
}

} // namespace

void ReviewTable::buildSearchText() {
    const IssueTable& table = result_->tables.front();
    size_t bytes = 0;
    for (uint32_t r = 0; r < rows_.size(); ++r)
        for (const std::string& cell : table.rows[r]) bytes += cell.size() + 1;
    // Written in place into a buffer of the ASCII size; a cell with other characters goes through
    // the Unicode mapping, whose result may be longer or shorter.
    searchText_.resize(bytes);
    searchStart_.resize(rows_.size() + 1);
    size_t at = 0;
    std::string lowered;
    for (uint32_t r = 0; r < rows_.size(); ++r) {
        searchStart_[r] = static_cast<uint32_t>(at);
        for (const std::string& cell : table.rows[r]) {
            if (at + cell.size() + 1 > searchText_.size()) searchText_.resize(at + cell.size() + 1 + bytes / 16);
            if (lowerAscii(searchText_.data() + at, cell)) {
                at += cell.size();
            } else {
                lowered = text::toLower(cell);
                if (at + lowered.size() + 1 > searchText_.size()) searchText_.resize(at + lowered.size() + 1 + bytes / 16);
                searchText_.replace(at, lowered.size(), lowered);
                at += lowered.size();
            }
            // Every cell is followed by '\0', so a match never runs from one cell into the next.
            searchText_[at++] = '\0';
        }
    }
    searchStart_[rows_.size()] = static_cast<uint32_t>(at);
    searchText_.resize(at);
}

void ReviewTable::buildVendorOrder() const {
    // The label is each row's first cell, the start of its search text.
    std::vector<std::string_view> labels(rows_.size());
    for (uint32_t r = 0; r < rows_.size(); ++r) {
        const std::string_view text(searchText_.data() + searchStart_[r], searchStart_[r + 1] - searchStart_[r]);
        labels[r] = text.substr(0, text.find('\0'));
    }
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
    if (query.find('\0') != std::string::npos) return out;

    // Rows whose text holds the query, marked in one scan of the whole block.
    std::vector<bool> found;
    if (!query.empty()) {
        found.assign(rows_.size(), false);
        const std::string_view all(searchText_);
        uint32_t r = 0;
        for (size_t at = all.find(query); at != std::string_view::npos; at = all.find(query, at)) {
            while (searchStart_[r + 1] <= at) ++r;
            found[r] = true;
            at = searchStart_[r + 1];  // one match is enough: go on from the next row
        }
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
