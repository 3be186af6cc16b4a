// A vendor's issues in full with why each was raised, and the look-alike clusters.
#include "review/review_table.hpp"

#include "audit/lookalike.hpp"

#include <algorithm>
#include <numeric>

namespace corvanel::review {
namespace {

std::string_view word(const audit::TextStyle& style, std::string_view english) {
    return style.wording ? style.wording(english) : english;
}

} // namespace

// Joins the row's summary from rows_, each issue's state from issues_ and the evidence in the
// result's parts. A row out of range gives an empty detail.
VendorDetail ReviewTable::detail(uint32_t r, const audit::TextStyle& style) const {
    VendorDetail out;
    if (r >= rows_.size()) return out;
    const AuditParts& parts = result_->parts;
    const ReviewRow& row = rows_[r];
    out.row = r;
    out.label = label(r);
    out.severity = row.severity;
    out.status = row.status;
    out.cluster = row.cluster;
    const auto [first, last] = issueRange_[r];
    out.issues.reserve(last - first);
    for (uint32_t k = first; k < last; ++k) {
        const IssuePart& issue = parts.issues[k];
        IssueDetail d;
        d.issue = k;
        d.kind = issue.kind;
        d.status = issues_[k].status;
        d.changed = issues_[k].changed;
        if (const Decision* decision = issueDecision(k)) {
            d.decided = true;
            d.note = decision->note;
            d.user = decision->user;
            d.timeMs = decision->timeMs;
        }
        IssueWhy& why = d.why;
        // What `issue.ref` means depends on the kind: an index in `shared` here, the other
        // vendor's row for a look-alike, N for "N more look-alikes", an index in `employeeMatches`
        // for an employee match.
        if (isShared(issue.kind)) {
            // The issue table names at most a few of the other vendors; here every one is named.
            const SharedValue& v = parts.shared[issue.ref];
            why.value = parts.texts[v.shown];
            why.valueKey = parts.texts[v.key];
            const std::string_view sep = word(style, audit::wording::kIssueListSeparator);
            std::string vendors;
            for (uint32_t g = v.rowsStart; g < v.rowsEnd; ++g) {
                const uint32_t other = rowOfVendor(parts.groupRows[g]);
                // Leaves out this vendor itself and holders that have no row in this table, and so
                // no label to show.
                if (parts.groupRows[g] == issue.row || other == kNoRow) continue;
                if (!why.otherRows.empty()) vendors += sep;
                vendors += label(other);
                why.otherRows.push_back(other);
            }
            // Sorted only after the text is built: the names keep the group's order, while the row
            // numbers are ascending.
            std::sort(why.otherRows.begin(), why.otherRows.end());
            audit::fill(d.text, word(style, kindInfo(issue.kind).issue), {{"vendors", vendors}});
        } else if (issue.kind == PartKind::lookalike) {
            const uint32_t other = rowOfVendor(issue.ref);
            why.nameKey = parts.nameKeys[issue.row];
            why.otherNameKey = parts.nameKeys[issue.ref];
            why.distance = static_cast<uint32_t>(audit::nameKeyDistance(why.nameKey, why.otherNameKey));
            why.similarity = audit::nameSimilarity(why.nameKey, why.otherNameKey);
            // Without a table row the other vendor has no label here, so the text comes from
            // audit::issueText and `otherRows` stays empty.
            if (other != kNoRow) {
                why.otherRows.push_back(other);
                audit::fill(d.text, word(style, audit::wording::kLooksLike), {{"vendor", label(other)}});
            } else {
                d.text = audit::issueText(parts, issue, style);
            }
        } else {
            if (issue.kind == PartKind::lookalikeMore) why.moreCount = issue.ref;
            if (isEmployee(issue.kind)) {
                const EmployeeMatch& m = parts.employeeMatches[issue.ref];
                why.employee = parts.texts[m.employee];
                why.field = parts.texts[m.column];
                why.employeeValue = parts.texts[m.shown];
            }
            d.text = audit::issueText(parts, issue, style);
        }
        out.issues.push_back(std::move(d));
    }
    return out;
}

// Union-find over table rows: each look-alike pair joins two trees, and each tree is a cluster.
// Pairs 5-2 and 7-5 give parent[5] = 2 and parent[7] = 2, so rows 2, 5 and 7 are together although
// 7 and 2 were never paired. The vendor-to-row map must be built before.
void ReviewTable::buildClusters() {
    const AuditParts& parts = result_->parts;
    const auto n = static_cast<uint32_t>(rows_.size());
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    // Shortens the path while climbing it, which keeps later lookups fast.
    const auto root = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    std::vector<bool> linked(n, false);
    for (const IssuePart& issue : parts.issues) {
        if (issue.kind != PartKind::lookalike) continue;
        const uint32_t a = rowOfVendor(issue.row), b = rowOfVendor(issue.ref);
        if (a == kNoRow || b == kNoRow || a == b) continue;
        linked[a] = linked[b] = true;
        const uint32_t ra = root(a), rb = root(b);
        // The smaller root becomes the parent, which keeps each root the lowest row of its tree;
        // the numbering below depends on it.
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    // Numbered by first row: a root is its component's smallest row, met first in ascending order.
    std::vector<uint32_t> sizes;
    for (uint32_t r = 0; r < n; ++r) {
        // A row in no pair is its own root too, and would otherwise become a cluster of one.
        if (!linked[r]) continue;
        const uint32_t top = root(r);
        if (top == r) {
            rows_[r].cluster = static_cast<uint32_t>(sizes.size());
            sizes.push_back(0);
        }
        rows_[r].cluster = rows_[top].cluster;
        ++sizes[rows_[r].cluster];
    }
    // Cluster c owns clusterRows_ from clusterStart_[c] up to, not including, clusterStart_[c +
    // 1]. Sizes 3 and 2 give the starts 0, 3, 5.
    clusterStart_.assign(sizes.size() + 1, 0);
    for (size_t c = 0; c < sizes.size(); ++c) clusterStart_[c + 1] = clusterStart_[c] + sizes[c];
    clusterRows_.resize(clusterStart_.back());
    // One write position per cluster, moved on as rows are placed. Taking the rows in ascending
    // order leaves each cluster sorted.
    std::vector<uint32_t> at(clusterStart_.begin(), clusterStart_.end() - 1);
    for (uint32_t r = 0; r < n; ++r)
        if (rows_[r].cluster != kNoCluster) clusterRows_[at[rows_[r].cluster]++] = r;
    if (sizes.empty()) clusterStart_.clear();
}

// The span points into clusterRows_, so it must not outlive the table. An unknown number,
// kNoCluster included, gives an empty span.
std::span<const uint32_t> ReviewTable::clusterRows(uint32_t cluster) const {
    if (cluster >= clusterCount()) return {};
    return {clusterRows_.data() + clusterStart_[cluster], clusterStart_[cluster + 1] - clusterStart_[cluster]};
}

} // namespace corvanel::review
