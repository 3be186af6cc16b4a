#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"

#include <algorithm>
#include <ctime>

namespace corvanel::outputs {
namespace {

// td{overflow-wrap:anywhere}: a long unbroken cell (an IBAN, an e-mail address, a pasted URL) would
// otherwise widen its table past the printed page, and the columns beyond the edge would be cut off.
constexpr std::string_view kStyleSheet =
    "body{font:13px/1.45 system-ui,Segoe UI,sans-serif;color:#101828;margin:28px}h1{font-size:22px;margin:0}"
    "h2{font-size:16px;margin:22px 0 8px}.m{display:flex;flex-wrap:wrap;gap:10px;margin:14px 0}"
    ".c{border:1px solid #d0d5dd;border-radius:10px;padding:8px 12px;min-width:120px}"
    ".c b{display:block;font-size:18px}table{border-collapse:collapse;width:100%;margin-bottom:8px}"
    "th,td{border:1px solid #eaecf0;padding:4px 6px;text-align:left;vertical-align:top}th{background:#f9fafb}"
    "td{overflow-wrap:anywhere}.high{color:#b42318}.medium{color:#b54708}.low{color:#175cd3}.info{color:#475467}small{color:#667085}"
    "@media print{body{margin:10mm}}";

constexpr std::string_view kMiddleDot = " \xC2\xB7 ";  // U+00B7 with a blank on each side

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '/': out += "&#47;"; break;
        default: out += c;
        }
    }
}

// Builds the document piece by piece into one buffer; E() appends escaped text, raw() as is.
class Html {
public:
    explicit Html(std::size_t expected) { out_.reserve(expected); }
    Html& raw(std::string_view s) {
        out_ += s;
        return *this;
    }
    Html& E(std::string_view s) {
        appendEscaped(out_, s);
        return *this;
    }
    Html& number(std::size_t n) { return raw(std::to_string(n)); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

void appendMetrics(Html& h, const AuditResult& result) {
    h.raw("<div class=\"m\">");
    for (const auto& m : result.metrics) h.raw("<div class=\"c\">").E(m.label).raw("<b>").E(m.value).raw("</b></div>");
    h.raw("</div>");
}

void appendFindings(Html& h, const std::vector<Finding>& findings) {
    if (findings.empty()) return;
    h.raw("<h2>Findings (").number(findings.size()).raw(")</h2><table><tr><th>Severity</th><th>Finding</th>"
                                                       "<th>Detail</th><th>Amount</th></tr>");
    for (const auto& f : findings) {
        const std::string_view severity = severityName(f.severity);
        h.raw("<tr><td class=\"").raw(severity).raw("\">").raw(severity).raw("</td><td>").E(f.title);
        h.raw("</td><td>").E(f.detail).raw("</td><td>").E(f.amount.value_or("")).raw("</td></tr>");
    }
    h.raw("</table>");
}

void appendCells(Html& h, const std::vector<std::string>& cells, std::string_view open, std::string_view close) {
    for (const auto& cell : cells) h.raw(open).E(cell).raw(close);
}

void appendTable(Html& h, const IssueTable& table) {
    h.raw("<h2>").E(table.title).raw(" (").number(table.rows.size()).raw(")</h2><table><tr>");
    appendCells(h, table.columns, "<th>", "</th>");
    h.raw("</tr>");
    const std::size_t shown = std::min(table.rows.size(), kReportMaxRows);
    for (std::size_t r = 0; r < shown; ++r) {
        h.raw("<tr>");
        appendCells(h, table.rows[r], "<td>", "</td>");
        h.raw("</tr>");
    }
    h.raw("</table>");
    if (table.rows.size() > kReportMaxRows) h.raw("<small>First 2,000 rows shown; export the CSV for all rows.</small>");
}

// A rough size so the buffer grows at most once or twice: texts plus a tag allowance per cell.
std::size_t expectedSize(const AuditResult& result) {
    std::size_t n = 2048 + result.summary.size();
    for (const auto& m : result.metrics) n += m.label.size() + m.value.size() + 40;
    for (const auto& f : result.findings) n += f.title.size() + f.detail.size() + 80;
    for (const auto& t : result.tables) {
        const std::size_t shown = std::min(t.rows.size(), kReportMaxRows);
        for (std::size_t r = 0; r < shown; ++r)
            for (const auto& cell : t.rows[r]) n += cell.size() + 10;
    }
    return n;
}

} // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text);
    return out;
}

std::string reportDate(std::chrono::year_month_day date) {
    auto twoDigits = [](unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(static_cast<int>(date.year())) + "-" + twoDigits(static_cast<unsigned>(date.month())) + "-" +
           twoDigits(static_cast<unsigned>(date.day()));
}

std::chrono::year_month_day localToday() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::string reportFileName(const ToolDescriptor& tool) { return tool.id + "-report.html"; }

std::string buildReportHtml(const AuditResult& result, const ReportOptions& options) {
    const std::string date = reportDate(options.today());
    Html h(expectedSize(result));
    h.raw("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>").E(options.title).raw(" report</title><style>");
    h.raw(kStyleSheet).raw("</style></head><body>");
    h.raw("<h1>").E(options.title).raw("</h1><small>Generated ").raw(date).raw(kMiddleDot);
    h.raw("files analysed on this device</small>");
    appendMetrics(h, result);
    h.raw("<p>").E(result.summary).raw("</p>");
    appendFindings(h, result.findings);
    for (const auto& table : result.tables) appendTable(h, table);
    if (options.review) h.raw(reviewSectionHtml(*options.review));
    h.raw("<p><small>Made with ").E(options.title).raw(" by kelmora").raw(kMiddleDot).raw(options.footerSite);
    h.raw("</small></p></body></html>");
    return h.take();
}

} // namespace corvanel::outputs
