// The loaded table: trimmed headers, unique column keys and rows of trimmed cell texts.
#pragma once
#include "intake/text_pool.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvanel::intake {

// The one failure of table intake. what() is the final English sentence shown to the user.
class TableReadError : public std::runtime_error {
public:
    explicit TableReadError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// Most cells (rows x columns) a table may hold. A short header-only file with a very wide header
// row would otherwise pad every record to that width and exhaust memory: 200,000 rows x 160
// columns still fit.
inline constexpr size_t kMaxTableCells = 32'000'000;
inline constexpr const char* kTooManyCellsMessage = "The file has more than 32000000 cells.";

// Records as the readers produce them: lists of cell texts of varying length, untrimmed.
// Cells are views into `pool` (or into memory the pool keeps alive).
struct RecordList {
    std::shared_ptr<TextPool> pool = std::make_shared<TextPool>();
    std::vector<std::string_view> cells;
    std::vector<size_t> ends;  // ends[i] = one past the last cell of record i in `cells`

    size_t size() const { return ends.size(); }
    std::span<const std::string_view> operator[](size_t i) const {
        size_t begin = i == 0 ? 0 : ends[i - 1];
        return {cells.data() + begin, ends[i] - begin};
    }
    void endRecord() { ends.push_back(cells.size()); }
    // Drops the cells added since the last endRecord().
    void discardOpenRecord() { cells.resize(ends.empty() ? 0 : ends.back()); }
    // Convenience for tests and small callers.
    void addRecord(const std::vector<std::string>& record);
};

class DataTable;

// One row of a table, read by column key. A key that is not a column reads as "".
class TableRow {
public:
    TableRow(const DataTable& table, size_t index) : table_(&table), index_(index) {}
    std::string_view get(std::string_view key) const;
    std::string_view operator[](std::string_view key) const { return get(key); }

private:
    const DataTable* table_;
    size_t index_;
};

// Immutable once built (share as std::shared_ptr<const DataTable>). Cells sit in one flat array,
// row-major, so column scans touch no maps.
class DataTable {
public:
    std::string fileName;
    std::optional<std::string> sheetName;
    std::vector<std::string> headers;
    std::vector<std::string> columns;

    size_t rowCount() const { return columns.empty() ? 0 : cells_.size() / columns.size(); }
    size_t columnCount() const { return columns.size(); }
    // Position of a column key, or -1.
    ptrdiff_t columnIndex(std::string_view key) const;
    std::string_view cell(size_t row, size_t column) const { return cells_[row * columns.size() + column]; }
    TableRow row(size_t index) const { return TableRow(*this, index); }

private:
    friend DataTable buildTable(const RecordList&, std::string, std::optional<std::string>, size_t);
    std::shared_ptr<const TextPool> pool_;
    std::vector<std::string_view> cells_;
};

// Trims, lower-cases and keeps only a-z and 0-9.
std::string normalizeKey(std::string_view text);

// One unique key per header: normalised, "column" + n for empty ones, "column_" + n for reserved
// names, "_" + count for repeats.
std::vector<std::string> makeColumnKeys(const std::vector<std::string>& headers);

// Header from record 0, rows from the non-blank later records (trimmed, padded with "", cut to the
// header count). Throws TableReadError when fewer than two non-blank records remain, or when the
// table would hold more than maxCells cells (checked before any row is built).
DataTable buildTable(const RecordList& records, std::string fileName, std::optional<std::string> sheetName,
                     size_t maxCells = kMaxTableCells);

} // namespace corvanel::intake
