// Searching a table's rows as the user types: a lower-cased copy of every cell, made once per table
// and language, scanned as one block. A row matches when one of its cells, lower-cased, contains the
// lower-cased query; a match that runs from one cell into the next does not count. The cells are the
// texts as the screen words them, handed in by the caller; nothing here knows what they say.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel {

class RowSearch {
public:
    RowSearch() = default;
    // `cellsOf(row)` gives the cells of each row in [0, rows): any range of texts.
    template <class CellsOf>
    RowSearch(size_t rows, CellsOf&& cellsOf) {
        rowCells_.reserve(rows + 1);
        for (size_t r = 0; r < rows; ++r) {
            startRow();
            for (const auto& cell : cellsOf(r)) addCell(cell);
        }
        finish();
    }

    // Rows (ascending) with a cell containing `loweredQuery`, which must be lower-cased and non-empty.
    std::vector<size_t> find(std::string_view loweredQuery) const;
    size_t rows() const { return rowCells_.empty() ? 0 : rowCells_.size() - 1; }
    // Cell `cell` of `row`, lower-cased ("" past the row's last cell).
    std::string_view cell(size_t row, size_t cell) const;

private:
    void startRow();
    void addCell(std::string_view cell);
    void finish();

    std::string text_;                 // every cell lower-cased, row after row
    std::vector<uint32_t> cellStarts_; // offset of each cell in text_, plus text_.size() at the end
    std::vector<uint32_t> rowCells_;   // index of each row's first cell, plus the cell count at the end
};

} // namespace corvanel
