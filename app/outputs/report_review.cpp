// The review section of the printable report: what was decided about the result's issues, in the
// report's language.
#include "outputs/outputs.hpp"
#include "outputs/result_wording.hpp"
#include "outputs/review_outputs.hpp"
#include "review/review_texts.hpp"

namespace corvanel::outputs {
namespace {

// Builds one HTML section: a heading, a reviewed line and a table of decided issues. The
// one-argument overload makes an English wording and forwards to the other, which takes two
// passes. The first pass counts decisions over the whole result, and the second prints rows until
// the cap is reached. Program wording goes through text() while labels, notes and user names go
// through data(), so both kinds are escaped before they join the markup.
constexpr std::string_view kHeading = "Review decisions";
constexpr std::string_view kChangedCount = "{n} changed since review";
constexpr std::string_view kFirstDecisionsShown = "First {n} decisions shown; export the review CSV for all.";
constexpr std::string_view kColumns[] = {"Vendor", "Issue", "Review status", "Review note", "Reviewer", "Decided"};

// Escaped HTML of a text; in a translated report its isolates (audit::kIsolateOpen/Close) become
// <bdi> elements, as in the rest of the report.
std::string text(const ResultWording& w, std::string_view s) {
    // Escaping must come before the bdi tags are inserted, or the tags themselves would be escaped
    // and show as characters.
    std::string escaped = htmlEscape(s);
    if (w.english()) return escaped;
    std::string out;
    out.reserve(escaped.size());
    for (size_t at = 0; at < escaped.size();) {
        if (escaped.compare(at, audit::kIsolateOpen.size(), audit::kIsolateOpen) == 0) {
            out += "<bdi>";
            at += audit::kIsolateOpen.size();
        } else if (escaped.compare(at, audit::kIsolateClose.size(), audit::kIsolateClose) == 0) {
            out += "</bdi>";
            at += audit::kIsolateClose.size();
        } else {
            out += escaped[at++];
        }
    }
    return out;
}

// Data shown as it is (a label, a note, a user name): isolated in a translated report.
std::string data(const ResultWording& w, std::string_view s) {
    return w.english() ? htmlEscape(s) : "<bdi>" + htmlEscape(s) + "</bdi>";
}

} // namespace

std::string reviewSectionHtml(const review::ReviewTable& table) {
    if (!table.result()) return {};
    return reviewSectionHtml(table, ResultWording(*table.result(), l10n::Language{}, true));
}

std::string reviewSectionHtml(const review::ReviewTable& table, const ResultWording& w) {
    if (!table.result()) return {};
    const AuditParts& parts = table.result()->parts;
    size_t decided = 0, changed = 0;
    for (uint32_t k = 0; k < parts.issues.size(); ++k) {
        // Counted over all issues, not just those printed, so the heading and the truncation note
        // below stay right when the cap cuts the table.
        decided += table.issueDecision(k) != nullptr;
        changed += table.issueChanged(k);
    }
    if (decided == 0) return {};

    std::string out = "<h2>" + text(w, w.text(kHeading)) + " (" + text(w, w.count(decided)) + ")</h2><p>" +
                      text(w, review::reviewedLine(table.counts(), w.style()));
    if (changed) out += ", " + text(w, w.text(kChangedCount, {{"n", w.count(changed)}}));
    out += "</p><table><tr>";
    for (std::string_view column : kColumns) out += "<th>" + text(w, w.text(column)) + "</th>";
    out += "</tr>";
    size_t shown = 0;
    for (uint32_t r = 0; r < table.size() && shown < kReportMaxRows; ++r) {
        for (const IssuePart& issue : audit::issuesOfRow(parts, r)) {
            // Decisions are looked up by position in parts.issues, recovered here from the
            // element's address. This needs issuesOfRow to yield references into that vector;
            // copies would give a meaningless index.
            const auto k = static_cast<uint32_t>(&issue - parts.issues.data());
            const review::Decision* d = table.issueDecision(k);
            // The cap is tested here as well because one row can hold several decided issues: with
            // one place left and three decided, one is printed and two are skipped.
            if (!d || shown == kReportMaxRows) continue;
            ++shown;
            std::string status(review::statusText(table.issueStatus(k), w.style()));
            // The style's wording function is unset for English, so it is tested before the call
            // and the English constant is used instead.
            if (table.issueChanged(k)) status += " (" + std::string(w.style().wording ? w.style().wording(review::wording::kChanged)
                                                                                  : review::wording::kChanged) + ")";
            out += "<tr><td>" + data(w, table.label(r)) + "</td><td>" + text(w, audit::issueText(parts, issue, w.style())) +
                   "</td><td>" + text(w, status) + "</td><td>" + data(w, d->note) + "</td><td>" + data(w, d->user) +
                   "</td><td>" + htmlEscape(review::decisionTime(d->timeMs)) + "</td></tr>";
        }
    }
    out += "</table>";
    // When the number decided equals the cap, nothing was left out and no note is added.
    if (decided > shown) out += "<small>" + text(w, w.text(kFirstDecisionsShown, {{"n", w.count(kReportMaxRows)}})) + "</small>";
    return out;
}

} // namespace corvanel::outputs
