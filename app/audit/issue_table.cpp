/*
 * Turns the issues and findings gathered in a RunState into display texts, and keeps the row and
 * key data that goes with them in state.parts. Finding parts and their severities are parallel
 * arrays that renderTexts reads by index, so sortFindings has to run before it. Within
 * renderTexts, issues are first grouped by row, then rendered, and rendering completes the
 * high-risk marks that the row severities depend on. addReviewKeys works from the issue counts and
 * keeps keys for flagged rows only.
 */
#include "audit/run_state.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <span>

namespace corvanel::audit {
namespace {

// A high-risk mark outranks the count, so a single high-risk issue still gives high.
Severity rowSeverity(const RunState::RowIssues& issues) {
    if (issues.highRisk) return Severity::high;
    return issues.count == 1 ? Severity::low : Severity::medium;
}

// Orders the issues by row (keeping each row's order); returns where each row's issues start.
std::vector<uint32_t> orderIssuesByRow(RunState& state) {
    AuditParts& parts = state.parts;
    const size_t n = state.issues.size();
    std::vector<uint32_t> start(n + 1, 0);
    // Counting one slot further on lets the running sum yield starts directly: issues of rows 2,
    // 0, 2 with n = 3 count to 0, 1, 0, 2 and sum to 0, 1, 1, 3, so row 1 has the empty range from
    // 1 to 1.
    for (const auto& issue : parts.issues) ++start[issue.row + 1];
    for (size_t r = 0; r < n; ++r) start[r + 1] += start[r];
    // Each issue's place, then the moves done in place cycle by cycle.
    std::vector<uint32_t> place(parts.issues.size());
    {
        // A copy is advanced because start itself is returned; for rows 2, 0, 2 the places become
        // 1, 0, 2.
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (size_t k = 0; k < place.size(); ++k) place[k] = at[parts.issues[k].row]++;
    }
    for (uint32_t k = 0; k < place.size(); ++k) {
        // Each swap brings one issue to its final place, so the total number of swaps stays below
        // the number of issues.
        while (place[k] != k) {
            const uint32_t to = place[k];
            std::swap(parts.issues[k], parts.issues[to]);
            std::swap(place[k], place[to]);
        }
    }
    assert(std::is_sorted(parts.issues.begin(), parts.issues.end(),
                          [](const IssuePart& a, const IssuePart& b) { return a.row < b.row; }));
    return start;
}

// Completes the rows' high-risk marks from their issues' kinds (the marks of the vendors the issues
// name were set as the issues were added), then renders the issue table's rows (flaggedOrder
// positions).
void renderIssueRows(RunState& state, const std::vector<uint32_t>& start, IssueTable& table,
                     std::vector<uint32_t>& folded) {
    const AuditParts& parts = state.parts;
    for (size_t k = 0; k < state.flaggedOrder.size(); ++k) {
        const uint32_t r = state.flaggedOrder[k];
        auto& issues = state.issues[r];
        const std::span<const IssuePart> own(parts.issues.data() + start[r], start[r + 1] - start[r]);
        // A mark that is already set is kept, and the kinds are then not searched.
        issues.highRisk = issues.highRisk ||
                          std::any_of(own.begin(), own.end(), [](const IssuePart& i) { return leadMentionsHighRisk(i.kind); });
        // Built in place: a braced list would copy the texts.
        auto& row = table.rows[k];
        row.reserve(3);
        row.emplace_back(state.label(r));
        row.push_back(std::to_string(issues.count));
        row.push_back(rowDetails(parts, own, kMaxDetailsBytes, {}, &folded[k]));
    }
}

} // namespace

IssueTable renderTexts(RunState& state, std::vector<Finding>& findings) {
    AuditParts& parts = state.parts;
    const size_t rows = state.flaggedOrder.size();
    findings.reserve(parts.findings.size());
    for (size_t k = 0; k < parts.findings.size(); ++k) {
        const FindingPart& part = parts.findings[k];
        findings.push_back({state.findingSeverities[k], findingTitle(parts, part), findingDetail(parts, part), std::nullopt});
    }
    IssueTable table{"Vendors with issues", {"Vendor", "Issues", "Details"}, {}, {}};
    table.rows.resize(rows);
    std::vector<uint32_t> folded(rows);
    // The argument call reorders parts.issues before the rendering starts, so the returned offsets
    // match what it reads.
    renderIssueRows(state, orderIssuesByRow(state), table, folded);
    table.rowSeverities.reserve(rows);
    parts.rows.reserve(rows);
    for (size_t k = 0; k < rows; ++k) {
        const uint32_t r = state.flaggedOrder[k];
        // Must follow renderIssueRows, which may still raise highRisk.
        const Severity severity = rowSeverity(state.issues[r]);
        table.rowSeverities.push_back(severity);
        parts.rows.push_back({r, state.issues[r].count, folded[k], severity});
    }
    return table;
}

void addReviewKeys(RunState& state, TextPool& nameKeys, const FieldColumn& id) {
    AuditParts& parts = state.parts;
    const auto n = static_cast<uint32_t>(state.issues.size());
    const auto flagged = [&](size_t r) { return state.issues[r].count > 0; };
    if (nameKeys.size()) {
        nameKeys.keepOnly(flagged);
    } else {
        // Without name keys, every row gets an empty one, so that indexing by row still works.
        nameKeys.reserve(n, 0);
        for (uint32_t r = 0; r < n; ++r) nameKeys.add({});
    }
    // Moved before the loops below, which read the keys from parts.
    parts.nameKeys = std::move(nameKeys);
    size_t idBytes = 0;
    for (uint32_t r = 0; r < n; ++r)
        if (flagged(r)) idBytes += parts.idMapped ? id.cell(state.vendors, r).size() : parts.nameKeys[r].size();
    TextPool vendorKeys;
    vendorKeys.reserve(n, idBytes);
    for (uint32_t r = 0; r < n; ++r) {
        if (!flagged(r)) {
            // Unflagged rows take an empty entry to keep positions equal to row numbers.
            vendorKeys.add({});
        } else if (parts.idMapped) {
            vendorKeys.add(id.cell(state.vendors, r));
        } else {
            vendorKeys.add(parts.nameKeys[r]);
        }
    }
    parts.vendorKeys = std::move(vendorKeys);
}

// A counting sort of the parts (a 200,000-row run has 150,000 findings), whose texts are rendered
// afterwards in this order.
void sortFindings(RunState& state) {
    auto& severities = state.findingSeverities;
    auto& parts = state.parts.findings;
    assert(severities.size() == parts.size());
    std::array<size_t, std::size(kSeverities) + 1> at{};
    for (Severity s : severities) ++at[static_cast<size_t>(s) + 1];
    for (size_t s = 1; s < at.size(); ++s) at[s] += at[s - 1];
    std::vector<FindingPart> sorted(parts.size());
    std::vector<Severity> sortedSeverities(severities.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        // Taking places in input order keeps findings of equal severity in their order: severity
        // values 1, 0, 1 go to places 1, 0, 2.
        const size_t to = at[static_cast<size_t>(severities[k])]++;
        sorted[to] = parts[k];
        sortedSeverities[to] = severities[k];
    }
    parts = std::move(sorted);
    severities = std::move(sortedSeverities);
}

} // namespace corvanel::audit
