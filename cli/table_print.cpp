/*
 * Prints a table as aligned text: a summary, the column list, then the first rows under their
 * headers. Cells are first shortened and collected in a grid, because a column's width is known
 * only once all its shown cells have been measured. Lengths are counted in UTF-8 characters rather
 * than bytes, in cutting and in padding alike, so that accented text lines up.
 */
#include "table_print.hpp"

#include "column_options.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace corvanel::cli {
namespace {

constexpr size_t kMaxWidth = 30;
constexpr size_t kMaxColumns = 40;

// In UTF-8 every byte after the first of a character has the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character: "é" is two bytes but counts as one.
size_t characters(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

// The text on one line: line breaks and tabs shown as spaces, cut to kMaxWidth characters.
std::string shown(std::string_view s) {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Only a byte that starts a character raises the count, so the cut is made at the 31st
        // character and text of exactly 30 stays whole.
        if (!isContinuation(c) && ++count > kMaxWidth) {
            // Keep room for the ellipsis within the width.
            size_t cut = out.size();
            // Steps back over the whole last character, continuation bytes included: 30 characters
            // become 29, and the ellipsis makes 30 again.
            do --cut;
            while (cut > 0 && isContinuation(out[cut]));
            return out.substr(0, cut) + "…";
        }
        out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
    }
    return out;
}

void pad(std::ostream& out, const std::string& text, size_t width) {
    out << text;
    // Stream width settings such as setw count bytes, so the spaces are added by hand.
    for (size_t n = characters(text); n < width; ++n) out << ' ';
}

} // namespace

void printTable(const intake::DataTable& table, std::ostream& out, size_t maxRows) {
    out << table.fileName;
    if (table.sheetName) out << " (sheet " << *table.sheetName << ")";
    out << ": " << table.rowCount() << " rows, " << table.columnCount() << " columns\n";
    out << "Columns: " << columnList(table) << "\n\n";

    const size_t columns = std::min(table.columnCount(), kMaxColumns);
    const size_t rows = std::min(table.rowCount(), maxRows);
    std::vector<std::vector<std::string>> grid(rows + 1, std::vector<std::string>(columns));
    std::vector<size_t> width(columns, 0);
    for (size_t c = 0; c < columns; ++c) {
        // A column with an empty header is shown under its key.
        grid[0][c] = shown(table.headers[c].empty() ? table.columns[c] : table.headers[c]);
        for (size_t r = 0; r < rows; ++r) grid[r + 1][c] = shown(table.cell(r, c));
        for (const auto& line : grid) width[c] = std::max(width[c], characters(line[c]));
    }
    for (size_t line = 0; line < grid.size(); ++line) {
        for (size_t c = 0; c < columns; ++c) {
            if (c > 0) out << "  ";
            // The last column is not padded: no trailing spaces.
            if (c + 1 == columns) out << grid[line][c];
            else pad(out, grid[line][c], width[c]);
        }
        out << "\n";
        if (line == 0) {
            for (size_t c = 0; c < columns; ++c) out << (c > 0 ? "  " : "") << std::string(width[c], '-');
            out << "\n";
        }
    }
    // The notes compare with the full counts, so they appear only when something was left out.
    if (table.columnCount() > columns) out << "… and " << table.columnCount() - columns << " more columns\n";
    if (table.rowCount() > rows) out << "… and " << table.rowCount() - rows << " more rows (use --json for all)\n";
}

} // namespace corvanel::cli
