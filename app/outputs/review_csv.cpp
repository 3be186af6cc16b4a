/*
 * Writes the review table as CSV through a sink, so a large export need not sit in memory whole.
 * Records gather in one buffer, which is handed over when it passes the piece size and once more
 * at the end for the remainder. The titles go in first, so a table without a result still yields a
 * header line. reviewCsv uses the same path and joins the pieces.
 */
#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"
#include "review/review_texts.hpp"

namespace corvanel::outputs {
namespace {

constexpr std::string_view kColumns[] = {"Vendor", "Vendor key", "Severity", "Issue kind", "Issue",
                                         "Status", "Changed since review", "Note", "Reviewer", "Decided at"};

void appendRecord(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) out += ',';
        first = false;
        out += escapeCsvCell(f);
    }
    out += "\r\n";
}

} // namespace

void writeReviewCsv(const review::ReviewTable& table, const std::function<void(std::string_view)>& sink) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string piece;
    // The size is tested after a whole vendor row, so a piece can run past 1,048,576 bytes; the
    // extra 4,096 absorb a small overrun without reallocating.
    piece.reserve(kPiece + 4096);
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        if (c) piece += ',';
        piece += escapeCsvCell(kColumns[c]);
    }
    piece += "\r\n";
    if (table.result()) {
        const AuditParts& parts = table.result()->parts;
        // As the Review page ranks them: by severity, then by the strength of the evidence.
        for (const uint32_t r : table.view({}, review::ReviewSort::evidence)) {
            const review::ReviewRow& row = table.row(r);
            // Keys are stored per vendor row, whereas r numbers the issue table's rows, so the two
            // can't be swapped.
            const std::string_view key = parts.vendorKeys[row.vendorRow];
            for (const IssuePart& issue : audit::issuesOfRow(parts, r)) {
                const auto k = static_cast<uint32_t>(&issue - parts.issues.data());
                const review::Decision* d = table.issueDecision(k);
                // The fields must follow the order of kColumns. Strings made for this call live
                // until it returns, and appendRecord has copied them by then.
                appendRecord(piece, {table.label(r), key, severityName(row.severity), kindCode(issue.kind),
                                     audit::issueText(parts, issue), review::statusName(table.issueStatus(k)),
                                     table.issueChanged(k) ? "yes" : "", d ? std::string_view(d->note) : "",
                                     d ? std::string_view(d->user) : "", d ? review::decisionTimeIso(d->timeMs) : ""});
            }
            if (piece.size() >= kPiece) {
                // The buffer is reused straight after, so a sink that keeps the text must copy it
                // during the call.
                sink(piece);
                piece.clear();
            }
        }
    }
    if (!piece.empty()) sink(piece);
}

std::string reviewCsv(const review::ReviewTable& table) {
    std::string out;
    writeReviewCsv(table, [&](std::string_view piece) { out += piece; });
    return out;
}

std::string reviewCsvFileName(const ToolDescriptor& tool) { return tool.id + "-review.csv"; }

} // namespace corvanel::outputs
