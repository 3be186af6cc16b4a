// The Review page's data: one row per flagged vendor of a result with its review status, the
// filtered and sorted views of those rows, a vendor's issues in full with why each was raised, the
// look-alike clusters, and the decisions an analyst takes.
//
// Qt-free and flat: a few vectors indexed by row or by issue, built once per result (54,544 rows of
// a 200,000-vendor master in well under the 300 ms the page may take to open). Not thread-safe: one
// thread (the screen's) owns a table; the result it reads is immutable and shared.
#pragma once
#include "audit/texts.hpp"
#include "records/audit_result.hpp"
#include "review/decision_index.hpp"
#include "text/row_search.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::review {

// A set of issue kinds, one bit per PartKind (bit = 1 << kind). In a row's kinds, "N more look-alikes"
// (lookalikeMore) counts as a look-alike: chips and the kind filter know one look-alike kind.
using KindMask = uint16_t;
constexpr KindMask kindBit(PartKind k) { return static_cast<KindMask>(1u << static_cast<unsigned>(k)); }
inline constexpr KindMask kAllKinds = static_cast<KindMask>((1u << kKindCount) - 1);
// The kinds a row's chips and the kind filter offer, in order: those that are their own chip
// (lookalikeMore and lookalikeTail show as lookalike and are never a row's own kind bit).
inline constexpr auto kChipKinds = [] {
    constexpr size_t count = [] {
        size_t n = 0;
        for (const KindInfo& k : kKinds) n += k.chipKind == k.kind;
        return n;
    }();
    std::array<PartKind, count> chips{};
    size_t at = 0;
    for (const KindInfo& k : kKinds)
        if (k.chipKind == k.kind) chips[at++] = k.kind;
    return chips;
}();

// A vendor's review status over all its issues. Declaration order is sort order.
enum class RowStatus : uint8_t {
    open,        // every issue open (none decided, or decisions whose facts changed)
    mixed,       // some issues decided, not all alike
    confirmed,   // every issue confirmed
    notAnIssue,  // every issue marked not an issue
};
using StatusSet = uint8_t;  // one bit per RowStatus (1 << status)
constexpr StatusSet statusBit(RowStatus s) { return static_cast<StatusSet>(1u << static_cast<unsigned>(s)); }
inline constexpr StatusSet kAllStatuses = 0x0F;
using SeveritySet = uint8_t;  // one bit per Severity (1 << severity)
constexpr SeveritySet severityBit(Severity s) { return static_cast<SeveritySet>(1u << static_cast<unsigned>(s)); }
inline constexpr SeveritySet kAllSeverities = 0x0F;

// One row of the table: a flagged vendor. Rows are numbered as the result's issue table (and
// AuditParts::rows) numbers them: row r of this table is row r of result->tables[0].
struct ReviewRow {
    uint32_t vendorRow = 0;      // the vendor's row in the vendor master
    uint32_t issueCount = 0;     // as the issue table counts them ("N more look-alikes" counts N)
    uint32_t cluster = 0;        // look-alike cluster, kNoCluster when the vendor looks like no other
    KindMask kinds = 0;
    Severity severity = Severity::info;
    RowStatus status = RowStatus::open;
    bool changed = false;        // some issue was decided, but its facts have changed since
};
inline constexpr uint32_t kNoCluster = UINT32_MAX;

// Which rows a view shows: a row passes when its severity and its status are in the sets and it has
// at least one of the kinds.
struct ReviewFilter {
    SeveritySet severities = kAllSeverities;
    KindMask kinds = kAllKinds;
    StatusSet statuses = kAllStatuses;
    bool hideDismissed = false;  // also leave out rows whose every issue is marked not an issue
    bool changedOnly = false;    // only rows with an issue decided before its facts changed
};

// Sort keys. Ties keep the issue table's order (ascending, whatever the direction).
enum class ReviewSort : uint8_t {
    table,     // the issue table's order
    severity,  // high first when ascending
    vendor,    // label, lower-cased, by bytes
    kinds,     // by the first kind present in kind order, then the next...
    count,     // issue count
    status,    // open, mixed, confirmed, not an issue
    // Severity, then the strength of the evidence within it (ascending: strongest first): look-alikes
    // whose other vendor also shares a tax ID, bank account, phone, address or e-mail with this one
    // (the more such partners the stronger), then the closest name, then the most issues.
    evidence,
};

// Why an issue was raised.
struct IssueWhy {
    // Shared value: the value as the first vendor holds it, its normalised key, and the other rows
    // (of this table) holding it, ascending.
    std::string_view value, valueKey;
    std::vector<uint32_t> otherRows;
    // Look-alike: the two compared name keys (this vendor's first), their edit distance (spaces
    // ignored) and similarity (0..1); otherRows holds the other vendor's row.
    std::string_view nameKey, otherNameKey;
    uint32_t distance = 0;
    double similarity = 0.0;
    // "N more look-alikes": N (the vendors are in the row's cluster).
    uint32_t moreCount = 0;
    // Employee match: the employee's label, the vendor field compared (column key), the value both hold.
    std::string_view employee, field, employeeValue;
};

struct IssueDetail {
    uint32_t issue = 0;          // index of the issue in AuditParts::issues
    PartKind kind = PartKind::missingTax;
    std::string text;            // the issue's text in full (every vendor named, nothing cut)
    Status status = Status::open;
    bool changed = false;        // decided once, but the facts are no longer the same: status is open
    // The last decision recorded for the issue (also when changed); empty without one.
    std::string note, user;
    int64_t timeMs = 0;
    bool decided = false;
    IssueWhy why;
};

struct VendorDetail {
    uint32_t row = 0;
    std::string_view label;      // as in the issue table, whole
    Severity severity = Severity::info;
    RowStatus status = RowStatus::open;
    uint32_t cluster = kNoCluster;
    std::vector<IssueDetail> issues;  // in the order of the row's details
};

// Counts for the line under the metrics, over issues: decided issues whose facts still hold.
struct ReviewCounts {
    uint64_t reviewed = 0;    // confirmed + notAnIssue
    uint64_t notAnIssue = 0;
    uint64_t confirmed = 0;
};

// Which issues of the chosen rows a decision is about: those of the kinds (lookalikeMore matches
// kindBit(lookalike) too), or, for a single row, the one at `issue` (an index in that row's
// VendorDetail::issues).
struct IssueSelector {
    KindMask kinds = kAllKinds;
    uint32_t issue = kAllIssues;
    static constexpr uint32_t kAllIssues = UINT32_MAX;
};

// How rows read where the Review page shows them; its search looks in these words: a row's cells as
// the results view words them (vendor, issue count, details: `cells`, from ResultWording::row) and the
// chips of its issue kinds, worded by `style` (kindText). Empty: the result's own English cells and
// English chips. See outputs::reviewRowWording.
struct RowWording {
    std::function<std::vector<std::string>(uint32_t row)> cells;
    audit::TextStyle style;
};

class ReviewTable {
public:
    // An empty table (no result).
    ReviewTable() = default;
    // Builds the rows of `result`'s first issue table and applies `decisions` (may be null: every
    // issue open). The table keeps `result` alive; `decisions` is only read here (and copied where
    // they apply). On a large result a second thread builds the search copy meanwhile, from the rows
    // as `wording` words them (which must then be safe to call from that thread).
    explicit ReviewTable(std::shared_ptr<const AuditResult> result, const DecisionIndex* decisions = nullptr,
                         RowWording wording = {});
    // Another language: the search copy is made again from the rows in `wording`, at the next search.
    void setRowWording(RowWording wording);

    size_t size() const { return rows_.size(); }
    const ReviewRow& row(uint32_t r) const { return rows_[r]; }
    const std::vector<ReviewRow>& rows() const { return rows_; }
    // The vendor's label as the issue table shows it.
    std::string_view label(uint32_t r) const;
    // This table's row of a vendor-master row, kNoRow for a vendor that is not flagged.
    uint32_t rowOfVendor(uint32_t vendorRow) const;
    static constexpr uint32_t kNoRow = UINT32_MAX;
    const std::shared_ptr<const AuditResult>& result() const { return result_; }

    // The rows that pass `filter` and whose words (vendor, issue count, details, as in the results
    // view's search, and the kind chips; see RowWording) contain `search` (trimmed, case-insensitive;
    // empty matches all), sorted.
    std::vector<uint32_t> view(const ReviewFilter& filter, ReviewSort sort = ReviewSort::table, bool descending = false,
                               std::string_view search = {}) const;

    // Row `r`'s issues in full, with their status and why. `style` words the texts (English by default).
    VendorDetail detail(uint32_t r, const audit::TextStyle& style = {}) const;

    // Look-alike clusters: rows joined by the look-alike pairs the result names. Numbered in order
    // of their first row; each lists its rows ascending. A row with no look-alike is in none.
    size_t clusterCount() const { return clusterStart_.empty() ? 0 : clusterStart_.size() - 1; }
    std::span<const uint32_t> clusterRows(uint32_t cluster) const;

    ReviewCounts counts() const;
    // Rows whose every issue is marked not an issue: hidden by "hide Not an issue".
    bool dismissed(uint32_t r) const { return rows_[r].status == RowStatus::notAnIssue; }
    std::vector<uint32_t> hiddenRows() const;
    // Finding `f` of the result (AuditResult::findings order) when every issue behind it is marked
    // not an issue; the count of further look-alike pairs is never hidden.
    bool findingDismissed(size_t f) const;

    // The decision records that set the chosen issues of `rows` to `status`: to store, then apply().
    // One rule for every kind: a decision is the chosen vendors' own. The other vendor of a look-alike
    // pair, like the other holders of a shared value, keeps its decision on its side of the question.
    // An explicit `Status::open` records a reopening.
    std::vector<Decision> decisionsFor(std::span<const uint32_t> rows, IssueSelector which, Status status,
                                       std::string_view note, std::string_view user, int64_t timeMs) const;
    // Takes decisions (of this table's issues; others are ignored) into the statuses shown.
    void apply(std::span<const Decision> decisions);
    // Drops the decisions of these issues: open again, as if never decided (an undone first decision,
    // or a decision another program took back).
    void forget(std::span<const IssueKey> keys);
    // The decision in force for an issue key (also when its facts changed), or null.
    const Decision* decisionOf(const IssueKey& key) const;
    // The key of every issue that has a decision, each once.
    std::vector<IssueKey> decidedKeys() const;
    // decisionsFor + apply: the records to store. Call decisionsFor / apply separately to apply only
    // once the store has accepted them.
    std::vector<Decision> decide(std::span<const uint32_t> rows, IssueSelector which, Status status,
                                 std::string_view note, std::string_view user, int64_t timeMs);

    // Per issue of AuditParts::issues: the status in force and whether its facts changed.
    Status issueStatus(uint32_t issue) const { return issues_[issue].status; }
    bool issueChanged(uint32_t issue) const { return issues_[issue].changed; }
    // The decision recorded for an issue (also when changed), or null. Valid until the next apply().
    const Decision* issueDecision(uint32_t issue) const;

private:
    struct IssueState {
        uint32_t decision = UINT32_MAX;  // index in decisions_
        Status status = Status::open;
        bool changed = false;
    };
    void buildKeyIndex();
    uint32_t issueOfKey(const IssueKey& key) const;  // the first issue with the key, or UINT32_MAX
    void applyStored(const DecisionIndex& decisions);
    // Takes `d` into the issues with its key; their rows are added to `touched`.
    void take(const Decision& d, std::vector<uint32_t>& touched);
    void summarise(uint32_t r);
    void buildSearch() const;
    void buildClusters();
    void buildVendorOrder() const;
    void buildEvidenceKeys() const;
    std::span<const IssuePart> issuesOf(uint32_t r) const;

    std::shared_ptr<const AuditResult> result_;
    std::vector<ReviewRow> rows_;
    std::vector<std::pair<uint32_t, uint32_t>> issueRange_;  // per row: its issues [first, second) in AuditParts::issues
    std::vector<IssueState> issues_;
    // Issues by the hash of their key: open addressing, linear probing, a power of two in size, one
    // slot per distinct hash holding the first issue + 1 (0: empty); issues with the same hash
    // (vendors sharing an ID, or with none) are chained through sameKey_, so no chain of probes grows.
    std::vector<uint32_t> issueByKey_;
    std::vector<uint64_t> keyHash_;   // per issue
    std::vector<uint32_t> sameKey_;   // per issue: the next issue with the same hash + 1 (0: none)
    std::vector<Decision> decisions_;
    std::vector<uint32_t> tableRowOfVendor_;      // per vendor-master row
    mutable std::vector<uint32_t> vendorRank_;    // per row: place in label order; built on first use
    mutable std::vector<uint32_t> evidenceKey_;   // per row: its evidence sort key; built on first use
    RowWording wording_;
    mutable RowSearch search_;                    // per row: its words lower-cased (label first)
    mutable bool searchStale_ = true;             // search_ is not made from wording_ yet
    std::vector<uint32_t> clusterStart_, clusterRows_;
};

} // namespace corvanel::review
