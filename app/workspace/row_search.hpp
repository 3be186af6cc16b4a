// Searching an issue table's rows as the user types: a lower-cased copy of every cell, made once
// per table, scanned as one block. A row matches when one of its cells, lower-cased, contains the
// lower-cased query; a match that runs from one cell into the next does not count.
#pragma once
#include "records/audit_result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel {

class RowSearch {
public:
    RowSearch() = default;
    explicit RowSearch(const IssueTable& table);

    // Rows (ascending) with a cell containing `loweredQuery`, which must be lower-cased and non-empty.
    std::vector<size_t> find(std::string_view loweredQuery) const;

private:
    std::string text_;                 // every cell lower-cased, row after row
    std::vector<uint32_t> cellStarts_; // offset of each cell in text_, plus text_.size() at the end
    std::vector<uint32_t> rowCells_;   // index of each row's first cell, plus the cell count at the end
};

} // namespace corvanel
