/*
 * Turns issue tables into CSV text and supplies the file name and notice that go with it. Header
 * and rows alike pass through appendRecord and appendCell, so quoting and the formula guard are
 * the same in every variant. The plain csvFromTable fills one measured buffer, while writeCsv
 * hands pieces to a sink. The variants with a wording hand over to the plain ones for English and
 * otherwise fetch translated cells row by row.
 */
#include "outputs/outputs.hpp"

#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::outputs {
namespace {

// A spreadsheet treats a field starting with one of these as a formula (TAB and CR because some
// programs strip them and then see the next character).
bool startsLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}

bool needsQuotes(std::string_view text) {
    return text.find_first_of("\",\n\r") != std::string_view::npos;
}

// The guard is decided on the raw text and goes inside the quotes, where a reader sees it as the
// first character of the field. So =A1,"x" becomes "'=A1,""x""", and a negative number such as -5
// becomes '-5.
void appendCell(std::string& out, std::string_view text) {
    const bool guard = startsLikeFormula(text);
    if (!needsQuotes(text)) {
        if (guard) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (guard) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        appendCell(out, fields[i]);
    }
    out += "\r\n";
}

} // namespace

std::string escapeCsvCell(std::string_view text) {
    std::string out;
    appendCell(out, text);
    return out;
}

std::string csvFromTable(const IssueTable& table) {
    std::size_t size = 0;
    auto measure = [&](const std::vector<std::string>& fields) {
        // Three extra bytes cover a comma and a pair of quotes. Doubled quotes and apostrophes are
        // not counted, so the total is an estimate and the string may still grow.
        for (const auto& f : fields) size += f.size() + 3;
    };
    measure(table.columns);
    for (const auto& row : table.rows) measure(row);
    std::string out;
    out.reserve(size + 2 * (table.rows.size() + 1));
    appendRecord(out, table.columns);
    for (const auto& row : table.rows) appendRecord(out, row);
    return out;
}

// The view given to the sink points into a buffer that is reused, so the sink must consume or copy
// the bytes before it returns.
void writeCsv(const IssueTable& table, const std::function<void(std::string_view)>& sink) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string piece;
    // The size is checked only after a whole record, so a piece ends at a record boundary and can
    // exceed kPiece; the extra 4096 bytes absorb a usual overrun without reallocation.
    piece.reserve(kPiece + 4096);
    appendRecord(piece, table.columns);
    for (const auto& row : table.rows) {
        appendRecord(piece, row);
        if (piece.size() >= kPiece) {
            sink(piece);
            piece.clear();
        }
    }
    // Sends the remainder, which for a table without rows is the header record alone. It is empty
    // only when the last row has just triggered a flush.
    if (!piece.empty()) sink(piece);
}

void writeCsv(const ResultWording& wording, const IssueTable& table, const std::function<void(std::string_view)>& sink) {
    if (wording.english()) return writeCsv(table, sink);
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string piece;
    piece.reserve(kPiece + 4096);
    std::vector<std::string> columns;
    for (std::size_t c = 0; c < table.columns.size(); ++c) columns.push_back(wording.column(table, c));
    appendRecord(piece, columns);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Each translated row is a temporary, so the translated table is never held whole.
        appendRecord(piece, wording.row(table, r));
        if (piece.size() >= kPiece) {
            sink(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) sink(piece);
}

std::string csvFromTable(const ResultWording& wording, const IssueTable& table) {
    if (wording.english()) return csvFromTable(table);
    std::string out;
    writeCsv(wording, table, [&](std::string_view piece) { out += piece; });
    return out;
}

std::string titleSlug(std::string_view title) {
    // lowerCollapse leaves a-z, 0-9 and single inner spaces: exactly the slug with spaces for hyphens.
    std::string slug = text::lowerCollapse(title);
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

// Built from the stored title, so the name stays the same whatever language the contents are in.
std::string csvFileName(const IssueTable& table, const ToolDescriptor& tool) {
    return tool.id + "-" + titleSlug(table.title) + ".csv";
}

std::string csvSavedMessage(const IssueTable& table) { return table.title + " saved."; }

std::string csvSavedMessage(const IssueTable& table, const l10n::Language& language) {
    if (language.english()) return csvSavedMessage(table);
    // The title is translated on its own before it is inserted into the translated sentence.
    return language.text("{title} saved.", {{"title", language.text(table.title)}});
}

} // namespace corvanel::outputs
