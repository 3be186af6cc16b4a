/*
 * Builds the table from one audit result and derives row statuses, counts and dismissals from the
 * state of each issue. The constructor first maps vendor rows to table rows and gives each row its
 * range of issues; applying decisions, summarising and clustering come after, as they rely on that
 * map or those ranges. Issue states are the source: whatever changes them must call summarise()
 * for the rows concerned, or the row statuses go stale.
 */
#include "review/review_table.hpp"

#include "audit/parallel.hpp"

#include <algorithm>

namespace corvanel::review {
namespace {

// A row's kinds as chips show them: "N more look-alikes" is a look-alike.
KindMask chipBit(PartKind k) { return kindBit(k == PartKind::lookalikeMore ? PartKind::lookalike : k); }

} // namespace

ReviewTable::ReviewTable(std::shared_ptr<const AuditResult> result, const DecisionIndex* decisions, RowWording wording)
    : result_(std::move(result)), wording_(std::move(wording)) {
    if (!result_ || result_->tables.empty()) return;
    const AuditParts& parts = result_->parts;
    const IssueTable& table = result_->tables.front();
    const size_t n = std::min(parts.rows.size(), table.rows.size());

    tableRowOfVendor_.assign(parts.vendorCount, kNoRow);
    rows_.resize(n);
    issueRange_.assign(n, {0, 0});
    for (uint32_t r = 0; r < n; ++r) {
        const RowPart& part = parts.rows[r];
        if (part.row < tableRowOfVendor_.size()) tableRowOfVendor_[part.row] = r;
        ReviewRow& row = rows_[r];
        row.vendorRow = part.row;
        row.issueCount = part.count;
        // A ReviewRow starts with cluster 0, which is a real cluster number, and buildClusters()
        // sets only the rows that have a partner.
        row.cluster = kNoCluster;
        row.severity = part.severity;
    }
    // The issues are grouped by vendor row; each group belongs to that vendor's table row.
    for (uint32_t k = 0; k < parts.issues.size();) {
        // One run of issues with the same vendor: issues 0 to 2 of one and 3 of the next give [0,
        // 3) and [3, 4). A vendor split over two runs would keep only the later range.
        const uint32_t vendor = parts.issues[k].row;
        uint32_t end = k;
        KindMask kinds = 0;
        while (end < parts.issues.size() && parts.issues[end].row == vendor) kinds |= chipBit(parts.issues[end++].kind);
        const uint32_t r = rowOfVendor(vendor);
        if (r != kNoRow) {
            issueRange_[r] = {k, end};
            rows_[r].kinds = kinds;
        }
        k = end;
    }

    // The statuses, and the search copy with the index of issue keys, touch different members: on a
    // large result they are built side by side.
    const unsigned workers = parts.issues.size() + n >= 20'000 ? audit::workersFor(2) : 1;
    // With two workers neither job can count on the other being done, so job 0 must not use the
    // key index or the search copy.
    audit::forEachInParallel(2, workers, [&](unsigned, size_t job) {
        if (job == 1) {
            buildSearch();
            buildKeyIndex();
            return;
        }
        // The states must be sized before decisions are applied to them, and the rows summarised
        // after.
        issues_.assign(parts.issues.size(), {});
        if (decisions) applyStored(*decisions);
        for (uint32_t r = 0; r < n; ++r) summarise(r);
    });
    buildClusters();
}

std::string_view ReviewTable::label(uint32_t r) const {
    const auto& cells = result_->tables.front().rows[r];
    return cells.empty() ? std::string_view() : std::string_view(cells.front());
}

// The bounds check also lets an empty table answer kNoRow.
uint32_t ReviewTable::rowOfVendor(uint32_t vendorRow) const {
    return vendorRow < tableRowOfVendor_.size() ? tableRowOfVendor_[vendorRow] : kNoRow;
}

std::span<const IssuePart> ReviewTable::issuesOf(uint32_t r) const {
    const auto [first, last] = issueRange_[r];
    return {result_->parts.issues.data() + first, last - first};
}

// An issue whose facts changed already has Status::open and counts as open here. Two confirmed and
// one open of three give mixed; a row without issues gives open, since 0 equals its total.
void ReviewTable::summarise(uint32_t r) {
    const auto [first, last] = issueRange_[r];
    uint32_t byStatus[3] = {0, 0, 0};
    bool changed = false;
    for (uint32_t k = first; k < last; ++k) {
        ++byStatus[static_cast<size_t>(issues_[k].status)];
        changed = changed || issues_[k].changed;
    }
    const uint32_t total = last - first;
    ReviewRow& row = rows_[r];
    row.changed = changed;
    if (byStatus[static_cast<size_t>(Status::open)] == total) {
        row.status = RowStatus::open;
    } else if (byStatus[static_cast<size_t>(Status::confirmed)] == total) {
        row.status = RowStatus::confirmed;
    } else if (byStatus[static_cast<size_t>(Status::notAnIssue)] == total) {
        row.status = RowStatus::notAnIssue;
    } else {
        row.status = RowStatus::mixed;
    }
}

// An issue whose facts changed has Status::open and so is in neither count.
ReviewCounts ReviewTable::counts() const {
    ReviewCounts c;
    for (const IssueState& s : issues_) {
        if (s.status == Status::confirmed) ++c.confirmed;
        if (s.status == Status::notAnIssue) ++c.notAnIssue;
    }
    c.reviewed = c.confirmed + c.notAnIssue;
    return c;
}

std::vector<uint32_t> ReviewTable::hiddenRows() const {
    std::vector<uint32_t> out;
    for (uint32_t r = 0; r < rows_.size(); ++r)
        if (dismissed(r)) out.push_back(r);
    return out;
}

// Looks at the issues rather than the row statuses, since a vendor may have other issues still
// open that have nothing to do with this finding.
bool ReviewTable::findingDismissed(size_t f) const {
    if (!result_ || f >= result_->parts.findings.size()) return false;
    const AuditParts& parts = result_->parts;
    const FindingPart& finding = parts.findings[f];
    // Every issue of `vendor` of `kind` about `ref` is dismissed; `seen` counts those found.
    size_t seen = 0;
    const auto allDismissed = [&](uint32_t vendor, PartKind kind, uint32_t ref) {
        const uint32_t r = rowOfVendor(vendor);
        if (r == kNoRow) return true;
        for (uint32_t k = issueRange_[r].first; k < issueRange_[r].second; ++k) {
            const IssuePart& issue = parts.issues[k];
            if (issue.kind != kind || issue.ref != ref) continue;
            ++seen;
            if (issues_[k].status != Status::notAnIssue) return false;
        }
        return true;
    };
    bool all = true;
    if (isShared(finding.kind)) {
        const SharedValue& v = parts.shared[finding.a];
        for (uint32_t g = v.rowsStart; g < v.rowsEnd && all; ++g) all = allDismissed(parts.groupRows[g], finding.kind, finding.a);
    } else if (finding.kind == PartKind::lookalike) {
        // Both sides are asked, as each vendor has its own decision. A side without such an issue
        // passes but adds nothing to `seen`.
        all = allDismissed(finding.a, PartKind::lookalike, finding.b) && allDismissed(finding.b, PartKind::lookalike, finding.a);
    } else if (isEmployee(finding.kind)) {
        all = allDismissed(parts.employeeMatches[finding.a].vendorRow, finding.kind, finding.a);
    } else {
        return false;
    }
    // `seen` rules out the case where `all` is true only because no issue was found; such a
    // finding is not dismissed.
    return all && seen > 0;
}

const Decision* ReviewTable::issueDecision(uint32_t issue) const {
    const uint32_t d = issues_[issue].decision;
    return d == UINT32_MAX ? nullptr : &decisions_[d];
}

} // namespace corvanel::review
