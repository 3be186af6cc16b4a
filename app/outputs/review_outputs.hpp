// The outputs of a review: the review CSV (every flagged vendor's issues with their decisions) and
// the review section of the printable report.
#pragma once
#include "records/tool_descriptor.hpp"
#include "review/review_table.hpp"
#include "workspace/descriptor.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace corvanel::outputs {

// The review CSV: the column titles, then one record per issue of every flagged vendor, in the
// issue table's order: vendor, vendor key, severity, issue kind (code), issue (as the issue table
// words it), status, "yes" when changed since review, note, reviewer, and the time decided
// (ISO 8601 UTC, "2025-03-07T14:05:09Z"); the last four empty for an issue never decided. Fields go
// through escapeCsvCell, records end with CR LF. Handed out in pieces of about a megabyte.
void writeReviewCsv(const review::ReviewTable& table, const std::function<void(std::string_view)>& sink);
std::string reviewCsv(const review::ReviewTable& table);

// The suggested file name: tool id followed by "-review.csv" ("corvanel-review.csv").
std::string reviewCsvFileName(const ToolDescriptor& tool = toolDescriptor());

class ResultWording;

// The report's review section: the reviewed line and every decided issue (first kReportMaxRows),
// with status, note, reviewer and time (UTC), in `wording`'s language (English without it); labels,
// notes and user names are isolated in a translated report. Empty when no issue of the table has a
// decision, so a report without decisions keeps its bytes.
std::string reviewSectionHtml(const review::ReviewTable& table);
std::string reviewSectionHtml(const review::ReviewTable& table, const ResultWording& wording);

} // namespace corvanel::outputs
