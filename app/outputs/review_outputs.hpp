// The outputs of a review: the review CSV (every flagged vendor's issues with their decisions), the
// history CSV (every change of a review file) and the review section of the printable report.
#pragma once
#include "records/tool_descriptor.hpp"
#include "review/review_table.hpp"
#include "workspace/descriptor.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace corvanel::outputs {

// The review CSV: the column titles, then one record per issue of every flagged vendor, the vendors
// in the Review page's order of evidence (ReviewSort::evidence: severity, then look-alikes that also
// share a detail, the closest names, the most issues; ties in the issue table's order): vendor, vendor key, severity, issue kind (code), issue (as the issue table
// words it), status, "yes" when changed since review, note, reviewer, and the time decided
// (ISO 8601 UTC, "2025-03-07T14:05:09Z"); the last four empty for an issue never decided. Fields go
// through escapeCsvCell, records end with CR LF. Handed out in pieces of about a megabyte.
void writeReviewCsv(const review::ReviewTable& table, const std::function<void(std::string_view)>& sink);
std::string reviewCsv(const review::ReviewTable& table);

// The suggested file name: tool id followed by "-review.csv" ("corvanel-review.csv").
std::string reviewCsvFileName(const ToolDescriptor& tool = toolDescriptor());

// Every recorded change of a review file (DecisionStore::history, oldest first) as a table: Vendor,
// Issue, Subject, Status, Note, Reviewer, Time (UTC, ISO 8601), In force ("yes" on the change that is
// the issue's current decision). The command line's `reviews --csv` and the desktop's history export.
IssueTable reviewHistoryTable(std::span<const review::Decision> history);
std::string reviewHistoryCsv(std::span<const review::Decision> history);
// "corvanel-review-history.csv".
std::string reviewHistoryCsvFileName(const ToolDescriptor& tool = toolDescriptor());

class ResultWording;

// The report's review section: the reviewed line and every decided issue (first kReportMaxRows),
// with status, note, reviewer and time (UTC), in `wording`'s language (English without it); labels,
// notes and user names are isolated in a translated report. Empty when no issue of the table has a
// decision, so a report without decisions keeps its bytes.
std::string reviewSectionHtml(const review::ReviewTable& table);
std::string reviewSectionHtml(const review::ReviewTable& table, const ResultWording& wording);

} // namespace corvanel::outputs
