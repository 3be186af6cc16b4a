// A result's texts in one language: the summary, metric captions and values, severity words,
// finding titles and details, table titles, column titles and rows. Every translated text is rendered
// from the result's parts through the catalog's templates (audit/texts.hpp); for English every text
// is the result's own, byte for byte. The screens, the report and the CSV all read texts from here.
#pragma once
#include "audit/texts.hpp"
#include "l10n/language.hpp"
#include "records/audit_result.hpp"
#include "review/review_table.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::outputs {

// The TextStyle of `language`: empty (the English texts) for English, else its catalog's templates
// and its numbers; `isolate` as in TextStyle.
audit::TextStyle textStyle(const l10n::Language& language, bool isolate);

class ResultWording {
public:
    // REQUIRES: `result` outlives this object (it keeps a reference, no copy).
    ResultWording(const AuditResult& result, l10n::Language language, bool isolate);

    const l10n::Language& language() const { return language_; }
    bool english() const { return language_.english(); }
    const audit::TextStyle& style() const { return style_; }

    // A display text of the program (lookup.hpp), with named parameters filled in.
    std::string text(std::string_view english, const l10n::Params& params = {}) const;
    // A count with the language's grouping ("2,000" in English).
    std::string count(uint64_t n) const;

    std::string summary() const;
    std::string metricLabel(const Metric& metric) const;
    std::string metricValue(const Metric& metric) const;
    // "High", "Medium", "Low", "Info" in the language.
    std::string severity(Severity severity) const;
    std::string findingTitle(size_t index) const;
    std::string findingDetail(size_t index) const;
    std::string tableTitle(const IssueTable& table) const;
    std::string column(const IssueTable& table, size_t column) const;
    // The cells of one row of one of the result's tables.
    std::vector<std::string> row(const IssueTable& table, size_t row) const;

private:
    bool rendersRows(const IssueTable& table) const;

    const AuditResult& result_;
    l10n::Language language_;
    audit::TextStyle style_;
};

// The words a search looks in, in `language`: row `row` of one of the result's tables as
// ResultWording::row words it, never isolated (a typed query holds no isolation marks).
std::vector<std::string> searchCells(const AuditResult& result, const IssueTable& table, size_t row,
                                     const l10n::Language& language);
// The Review table's rows in `language` for its search: the issue table's rows as searchCells words
// them and the kind chips in the language. Safe to call from the thread that builds the table.
review::RowWording reviewRowWording(std::shared_ptr<const AuditResult> result, const l10n::Language& language);

} // namespace corvanel::outputs
