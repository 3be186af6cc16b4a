// The outputs of a result: the CSV of an issue table and the printable HTML report.
// Both are English unless a language is given, built whole in memory as UTF-8 without a byte-order
// mark; the caller saves the bytes as they are. None of these functions fails.
#pragma once
#include "l10n/language.hpp"
#include "outputs/result_wording.hpp"
#include "records/audit_result.hpp"
#include "records/settings.hpp"
#include "records/tool_descriptor.hpp"
#include "workspace/descriptor.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvanel::review {
class ReviewTable;
}

namespace corvanel::outputs {

// ---- CSV export -------------------------------------------------------------------------------

// One field. A text starting with = + - @ TAB or CR gets a leading apostrophe, so a spreadsheet
// reads it as text rather than a formula; then a text holding " , LF or CR is enclosed in double
// quotes with its quotes doubled. Anything else is returned unchanged.
std::string escapeCsvCell(std::string_view text);

// The whole file: the column titles, then every row in stored order, each field through
// escapeCsvCell, joined by "," and ended by CR LF (the last line too). Rows are written with as
// many fields as they hold; rowSeverities is not exported. Cost: one pass, one buffer.
std::string csvFromTable(const IssueTable& table);

// The same bytes handed out in pieces of about a megabyte, so a large table is never held twice.
void writeCsv(const IssueTable& table, const std::function<void(std::string_view)>& sink);

// The CSV of one of `wording`'s result tables in its language: column titles and rows as
// ResultWording gives them. For English exactly writeCsv(table). In a right-to-left language inserted
// labels and values are isolated (U+2068 ... U+2069), so a spreadsheet shows mixed text in order.
void writeCsv(const ResultWording& wording, const IssueTable& table, const std::function<void(std::string_view)>& sink);
std::string csvFromTable(const ResultWording& wording, const IssueTable& table);

// The file-name form of a title: lower-cased (full Unicode mapping), every run of characters
// outside a-z and 0-9 made one "-", no "-" at either end. May be empty.
std::string titleSlug(std::string_view title);

// The suggested CSV file name: tool id, "-", titleSlug(title), ".csv" ("corvanel-vendors-with-issues.csv").
std::string csvFileName(const IssueTable& table, const ToolDescriptor& tool = toolDescriptor());

// The notice after the CSV is saved: the table's title followed by " saved.".
std::string csvSavedMessage(const IssueTable& table);
// The same notice in a language.
std::string csvSavedMessage(const IssueTable& table, const l10n::Language& language);

// ---- Printable report -------------------------------------------------------------------------

// Rows of each issue table written into the report; the CSV export has no cap.
inline constexpr std::size_t kReportMaxRows = 2000;

// The notice after the report is saved (a display text).
inline constexpr std::string_view kReportSavedMessage = "Report saved. Open it and print or save as PDF.";

// The suggested report file name: tool id followed by "-report.html" ("corvanel-report.html").
std::string reportFileName(const ToolDescriptor& tool = toolDescriptor());

// Today's calendar date in the machine's local time zone.
std::chrono::year_month_day localToday();

struct ReportOptions {
    std::string title = toolDescriptor().title;                  // heading, page title and footer
    std::string footerSite{settings::kReportFooterSite};         // written without escaping
    std::function<std::chrono::year_month_day()> today = localToday;  // called once per report
    // Headings, labels, texts, numbers and date in this language; the html element then carries its
    // lang and dir, and inserted labels and values are isolated in <bdi> elements.
    l10n::Language language{};
    const review::ReviewTable* review = nullptr;  // decisions: a review section when the result has some
};

// The complete report: one line of HTML with the embedded style sheet, every metric, every finding
// and every issue table (first kReportMaxRows rows each, with a note when rows were left out), then
// the review section (outputs/review_outputs.hpp) when options.review holds decisions. All result
// texts are written through htmlEscape.
std::string buildReportHtml(const AuditResult& result, const ReportOptions& options = {});

// Replaces & " ' < > / by &amp; &quot; &#39; &lt; &gt; &#47;; every other byte is copied.
std::string htmlEscape(std::string_view text);

// The date as year-MM-DD, e.g. 2025-03-07 (year without leading zeros, no time of day).
std::string reportDate(std::chrono::year_month_day date);

} // namespace corvanel::outputs
