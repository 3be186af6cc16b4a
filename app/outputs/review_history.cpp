/*
 * Turns a list of review changes into a table with one row per change, in the order given, and
 * from there into CSV. Two passes are needed, because whether a change is in force depends on the
 * changes after it.
 */
#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"
#include "review/review_texts.hpp"

#include <map>
#include <tuple>

namespace corvanel::outputs {

IssueTable reviewHistoryTable(std::span<const review::Decision> history) {
    IssueTable table{"Review history", {"Vendor", "Issue", "Subject", "Status", "Note", "Reviewer", "Time", "In force"}, {}, {}};
    // The last change of each issue is the one in force (the store replaces the current decision).
    std::map<std::tuple<std::string_view, std::string_view, std::string_view>, size_t> last;
    // Later changes overwrite earlier ones, so history must run oldest first. If changes 0 and 2
    // concern the same issue and change 1 another, rows 1 and 2 are marked in force and row 0 is
    // left blank.
    for (size_t i = 0; i < history.size(); ++i) last[{history[i].key.vendor, history[i].key.kind, history[i].key.subject}] = i;
    table.rows.reserve(history.size());
    for (size_t i = 0; i < history.size(); ++i) {
        const review::Decision& d = history[i];
        const bool inForce = last[{d.key.vendor, d.key.kind, d.key.subject}] == i;
        table.rows.push_back({d.key.vendor, d.key.kind, d.key.subject, std::string(review::statusName(d.status)), d.note,
                              d.user, review::decisionTimeIso(d.timeMs), inForce ? "yes" : ""});
        table.rowSeverities.push_back(std::nullopt);
    }
    return table;
}

std::string reviewHistoryCsv(std::span<const review::Decision> history) {
    return csvFromTable(reviewHistoryTable(history));
}

std::string reviewHistoryCsvFileName(const ToolDescriptor& tool) { return tool.id + "-review-history.csv"; }

} // namespace corvanel::outputs
