#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"

#include "audit/texts.hpp"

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

constexpr std::string_view kFirstRowsShown = "First {n} rows shown; export the CSV for all rows.";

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

// Escaped text whose U+2068 ... U+2069 isolates (ResultWording's inserted values) become <bdi>
// elements, which browsers honour for printing as well.
void appendEscapedIsolated(std::string& out, std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(audit::kIsolateOpen, at), close = text.find(audit::kIsolateClose, at);
        const size_t hit = std::min(open, close);
        if (hit == std::string_view::npos) break;
        appendEscaped(out, text.substr(at, hit - at));
        out += hit == open ? "<bdi>" : "</bdi>";
        at = hit + audit::kIsolateOpen.size();  // both marks are three bytes
    }
    appendEscaped(out, text.substr(at));
}

// Builds the document piece by piece into one buffer; E() appends escaped text, raw() as is. In a
// translated report E() also turns isolates into <bdi> elements.
class Html {
public:
    Html(std::size_t expected, bool isolated) : isolated_(isolated) { out_.reserve(expected); }
    Html& raw(std::string_view s) {
        out_ += s;
        return *this;
    }
    Html& E(std::string_view s) {
        if (isolated_) {
            appendEscapedIsolated(out_, s);
        } else {
            appendEscaped(out_, s);
        }
        return *this;
    }
    // Data shown as it is (a vendor label in its own cell): isolated in a translated report.
    Html& data(std::string_view s) {
        if (isolated_) out_ += "<bdi>";
        appendEscaped(out_, s);
        if (isolated_) out_ += "</bdi>";
        return *this;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
    bool isolated_;
};

// The count in a heading: English keeps its ungrouped digits.
std::string heading(const ResultWording& w, std::size_t n) { return w.english() ? std::to_string(n) : w.count(n); }

void appendMetrics(Html& h, const AuditResult& result, const ResultWording& w) {
    h.raw("<div class=\"m\">");
    for (const auto& m : result.metrics)
        h.raw("<div class=\"c\">").E(w.metricLabel(m)).raw("<b>").E(w.metricValue(m)).raw("</b></div>");
    h.raw("</div>");
}

void appendFindings(Html& h, const std::vector<Finding>& findings, const ResultWording& w) {
    if (findings.empty()) return;
    h.raw("<h2>").E(w.text("Findings")).raw(" (").E(heading(w, findings.size())).raw(")</h2><table><tr><th>");
    h.E(w.text("Severity")).raw("</th><th>").E(w.text("Finding")).raw("</th><th>").E(w.text("Detail"));
    h.raw("</th><th>").E(w.text("Amount")).raw("</th></tr>");
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        const std::string_view severity = severityName(f.severity);
        h.raw("<tr><td class=\"").raw(severity).raw("\">");
        if (w.english()) {
            h.raw(severity);
        } else {
            h.E(w.severity(f.severity));
        }
        h.raw("</td><td>").E(w.findingTitle(i));
        h.raw("</td><td>").E(w.findingDetail(i)).raw("</td><td>").data(f.amount.value_or("")).raw("</td></tr>");
    }
    h.raw("</table>");
}

void appendTable(Html& h, const IssueTable& table, const ResultWording& w) {
    h.raw("<h2>").E(w.tableTitle(table)).raw(" (").E(heading(w, table.rows.size())).raw(")</h2><table><tr>");
    for (size_t c = 0; c < table.columns.size(); ++c) h.raw("<th>").E(w.column(table, c)).raw("</th>");
    h.raw("</tr>");
    const std::size_t shown = std::min(table.rows.size(), kReportMaxRows);
    for (std::size_t r = 0; r < shown; ++r) {
        h.raw("<tr>");
        const auto cells = w.row(table, r);
        for (size_t c = 0; c < cells.size(); ++c) {
            h.raw("<td>");
            // The first cell names the vendor: data, isolated as a whole; the others are texts.
            if (c == 0) {
                h.data(cells[c]);
            } else {
                h.E(cells[c]);
            }
            h.raw("</td>");
        }
        h.raw("</tr>");
    }
    h.raw("</table>");
    if (table.rows.size() > kReportMaxRows)
        h.raw("<small>").E(w.text(kFirstRowsShown, {{"n", w.count(kReportMaxRows)}})).raw("</small>");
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
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    return std::chrono::year{local.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

std::string reportFileName(const ToolDescriptor& tool) { return tool.id + "-report.html"; }

std::string buildReportHtml(const AuditResult& result, const ReportOptions& options) {
    const l10n::Language& language = options.language;
    const ResultWording w(result, language, /*isolate=*/true);
    const auto today = options.today();
    const std::string date = language.english() ? reportDate(today) : language.numbers().date(today);
    Html h(expectedSize(result), !language.english());
    if (language.english()) {
        h.raw("<!DOCTYPE html><html>");
    } else {
        h.raw("<!DOCTYPE html><html lang=\"").raw(language.option().code).raw("\" dir=\"");
        h.raw(language.rightToLeft() ? "rtl" : "ltr").raw("\">");
    }
    h.raw("<head><meta charset=\"utf-8\"><title>").E(w.text("{title} report", {{"title", options.title}}));
    h.raw("</title><style>").raw(kStyleSheet);
    // Headings stay on one line (CJK text may otherwise break after any character); cells start
    // where the text starts.
    if (!language.english()) h.raw("th{white-space:nowrap}");
    if (language.rightToLeft()) h.raw("th,td{text-align:right}");
    h.raw("</style></head><body>");
    h.raw("<h1>").E(options.title).raw("</h1><small>");
    h.E(w.text("Generated {date} \u00B7 files analysed on this device", {{"date", date}}));
    h.raw("</small>");
    appendMetrics(h, result, w);
    h.raw("<p>").E(w.summary()).raw("</p>");
    appendFindings(h, result.findings, w);
    for (const auto& table : result.tables) appendTable(h, table, w);
    if (options.review) h.raw(reviewSectionHtml(*options.review, w));
    h.raw("<p><small>").E(w.text("Made with {title} by {maker}", {{"title", options.title}, {"maker", "kelmora"}}));
    h.raw(" \u00B7 ").raw(options.footerSite);
    h.raw("</small></p></body></html>");
    return h.take();
}

} // namespace corvanel::outputs
