/*
 * Gives each text of a result in one language. For English the stored strings are returned as they
 * are; otherwise sentences are rendered again from the result's parts, and short captions are
 * looked up in the language by their English text. Where no part matches a finding or row, the
 * stored text is the fallback. The two free functions at the end reuse row() for searching, with
 * isolation off.
 */
#include "outputs/result_wording.hpp"

#include "audit/audit.hpp"

#include <cassert>
#include "text/format.hpp"

namespace corvanel::outputs {

audit::TextStyle textStyle(const l10n::Language& language, bool isolate) {
    if (language.english()) return {};
    audit::TextStyle style;
    // Both closures capture the language by value, so the style stays usable after the caller's
    // language object is gone.
    style.wording = [language](std::string_view english) { return language.wording(english); };
    // Counts are grouped as the language groups them wherever they show.
    style.number = [language](uint64_t n, bool) { return language.numbers().count(n); };
    style.isolate = isolate;
    return style;
}

// The style is built from the member language_, not from the parameter, which has been moved from
// by then. This relies on language_ being declared before style_ in the class.
ResultWording::ResultWording(const AuditResult& result, l10n::Language language, bool isolate)
    : result_(result), language_(std::move(language)), style_(textStyle(language_, isolate)) {}

std::string ResultWording::text(std::string_view english, const l10n::Params& params) const {
    return language_.text(english, params);
}

std::string ResultWording::count(uint64_t n) const {
    return english() ? text::groupThousands(n) : language_.numbers().count(n);
}

std::string ResultWording::summary() const {
    return english() ? result_.summary : audit::summaryText(result_.parts, style_);
}

std::string ResultWording::metricLabel(const Metric& metric) const { return text(metric.label); }

std::string ResultWording::metricValue(const Metric& metric) const {
    if (english()) return metric.value;
    // A metric that isn't a percentage is cast to an unsigned integer, so a fraction would be
    // dropped: 12.7 would show as 12.
    return metric.percent ? language_.numbers().percent(metric.number)
                          : language_.numbers().count(static_cast<uint64_t>(metric.number));
}

std::string ResultWording::severity(Severity severity) const {
    return text(severityWord(severity));
}

std::string ResultWording::findingTitle(size_t index) const {
    assert(index < result_.findings.size());
    const Finding& f = result_.findings[index];
    // Findings and their parts pair up by index. A finding beyond the end of the parts has nothing
    // to render from, so its stored title is looked up instead.
    if (english() || index >= result_.parts.findings.size()) return text(f.title);
    return audit::findingTitle(result_.parts, result_.parts.findings[index], style_);
}

std::string ResultWording::findingDetail(size_t index) const {
    const Finding& f = result_.findings[index];
    if (english() || index >= result_.parts.findings.size()) return text(f.detail);
    return audit::findingDetail(result_.parts, result_.parts.findings[index], style_);
}

std::string ResultWording::tableTitle(const IssueTable& table) const { return text(table.title); }

std::string ResultWording::column(const IssueTable& table, size_t column) const {
    return column < table.columns.size() ? text(table.columns[column]) : std::string();
}

// The parts describe the rows of the result's first table, in its order.
bool ResultWording::rendersRows(const IssueTable& table) const {
    // The table is recognised by address, so a copy of the first table doesn't qualify and row()
    // returns its cells unchanged. The row counts must agree too, since row() indexes the parts
    // with the table's row number.
    return !english() && !result_.tables.empty() && &table == &result_.tables.front() &&
           result_.parts.rows.size() == table.rows.size();
}

std::vector<std::string> ResultWording::row(const IssueTable& table, size_t row) const {
    assert(row < table.rows.size());
    const auto& cells = table.rows[row];
    if (!rendersRows(table) || cells.size() < 3) return cells;
    const RowPart& part = result_.parts.rows[row];
    // The vendor cell is data and stays as stored; the count and details are rendered again.
    // Exactly three cells come back, so a fourth in the stored row would be lost here.
    return {cells[0], language_.numbers().count(part.count),
            audit::rowDetails(result_.parts, audit::issuesOfRow(result_.parts, row), audit::kMaxDetailsBytes, style_)};
}

std::vector<std::string> searchCells(const AuditResult& result, const IssueTable& table, size_t row,
                                     const l10n::Language& language) {
    // Returns before a wording is built, as one is made afresh for each translated row.
    if (language.english()) return table.rows[row];
    return ResultWording(result, language, false).row(table, row);
}

review::RowWording reviewRowWording(std::shared_ptr<const AuditResult> result, const l10n::Language& language) {
    // An empty result here also guards the tables.front() call inside the closure.
    if (!result || result->tables.empty()) return {};
    // One wording for every row; it reads the result the closure keeps alive.
    auto wording = std::make_shared<const ResultWording>(*result, language, false);
    return {[result, wording](uint32_t row) { return wording->row(result->tables.front(), row); }, wording->style()};
}

} // namespace corvanel::outputs
