/*
 * Joins all lower-cased cells into one string and finds rows by searching it, using two offset
 * tables to map a match back to its cell and row. Rows and cells must be added in order, and
 * finish must close the tables before any lookup.
 */
#include "text/row_search.hpp"

#include "text/unicode.hpp"

#include <algorithm>
#include <stdexcept>

namespace corvanel {

void RowSearch::startRow() { rowCells_.push_back(static_cast<uint32_t>(cellStarts_.size())); }

void RowSearch::addCell(std::string_view cell) {
    cellStarts_.push_back(static_cast<uint32_t>(text_.size()));
    text_ += text::toLower(cell);  // cell by cell: lower-casing can depend on the neighbours
    // Checked after each append, so the next cell's offset and the final one fit in 32 bits.
    if (text_.size() > UINT32_MAX) throw std::length_error("table too large to search");
}

void RowSearch::finish() {
    // The cell count must be stored before the end offset is pushed, or that offset would count as
    // a cell.
    rowCells_.push_back(static_cast<uint32_t>(cellStarts_.size()));
    cellStarts_.push_back(static_cast<uint32_t>(text_.size()));
    text_.shrink_to_fit();
    cellStarts_.shrink_to_fit();
}

std::string_view RowSearch::cell(size_t row, size_t cell) const {
    if (row + 1 >= rowCells_.size()) return {};
    const size_t c = rowCells_[row] + cell;
    if (c >= rowCells_[row + 1]) return {};
    return std::string_view(text_).substr(cellStarts_[c], cellStarts_[c + 1] - cellStarts_[c]);
}

std::vector<size_t> RowSearch::find(std::string_view query) const {
    std::vector<size_t> out;
    if (query.empty() || rowCells_.empty()) return out;
    const std::string_view text(text_);
    size_t row = 0;
    for (size_t at = text.find(query); at != std::string_view::npos;) {
        // The cell holding the match's first byte, and its row.
        const size_t cell =
            static_cast<size_t>(std::upper_bound(cellStarts_.begin(), cellStarts_.end() - 1, at) - cellStarts_.begin()) - 1;
        // With cells "ab" and "cd", query "bc" matches at 1 but ends at 3, past the cell's end at
        // 2.
        if (at + query.size() > cellStarts_[cell + 1]) {  // runs into the next cell: look further
            at = text.find(query, at + 1);
            continue;
        }
        // Matches come in ascending order, so the search can start at the previous row.
        row = static_cast<size_t>(std::upper_bound(rowCells_.begin() + static_cast<ptrdiff_t>(row), rowCells_.end() - 1,
                                                   static_cast<uint32_t>(cell)) - rowCells_.begin()) - 1;
        out.push_back(row);
        at = text.find(query, cellStarts_[rowCells_[row + 1]]);  // the row's other cells need no look
    }
    return out;
}

} // namespace corvanel
