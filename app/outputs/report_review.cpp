// The review section of the printable report: what was decided about the result's issues.
#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"
#include "review/review_texts.hpp"

namespace corvanel::outputs {

std::string reviewSectionHtml(const review::ReviewTable& table) {
    if (!table.result()) return {};
    const AuditParts& parts = table.result()->parts;
    size_t decided = 0, changed = 0;
    for (uint32_t k = 0; k < parts.issues.size(); ++k) {
        decided += table.issueDecision(k) != nullptr;
        changed += table.issueChanged(k);
    }
    if (decided == 0) return {};

    std::string out = "<h2>Review (" + std::to_string(decided) + ")</h2><p>" + htmlEscape(review::reviewedLine(table.counts()));
    if (changed) out += ", " + std::to_string(changed) + " changed since review";
    out += "</p><table><tr><th>Vendor</th><th>Issue</th><th>Status</th><th>Note</th><th>Reviewer</th><th>Decided</th></tr>";
    size_t shown = 0;
    for (uint32_t r = 0; r < table.size() && shown < kReportMaxRows; ++r) {
        for (const IssuePart& issue : audit::issuesOfRow(parts, r)) {
            const auto k = static_cast<uint32_t>(&issue - parts.issues.data());
            const review::Decision* d = table.issueDecision(k);
            if (!d || shown == kReportMaxRows) continue;
            ++shown;
            std::string status(review::statusText(table.issueStatus(k)));
            if (table.issueChanged(k)) status += " (" + std::string(review::wording::kChanged) + ")";
            out += "<tr><td>" + htmlEscape(table.label(r)) + "</td><td>" + htmlEscape(audit::issueText(parts, issue)) +
                   "</td><td>" + htmlEscape(status) + "</td><td>" + htmlEscape(d->note) + "</td><td>" + htmlEscape(d->user) +
                   "</td><td>" + htmlEscape(review::decisionTime(d->timeMs)) + "</td></tr>";
        }
    }
    out += "</table>";
    if (decided > shown) out += "<small>First 2,000 decisions shown; export the review CSV for all.</small>";
    return out;
}

} // namespace corvanel::outputs
