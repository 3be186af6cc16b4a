// The loaded table: trimmed headers, unique column keys and rows of trimmed cell texts.
#pragma once
#include "intake/record_list.hpp"
#include "intake/text_list.hpp"
#include "intake/text_pool.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// Immutable once built (share as std::shared_ptr<const DataTable>). Cells sit in one flat array,
// row-major, so column scans touch no maps. Each cell is eight bytes: its text's address in the low
// 48 bits and its length in the high 16 (an empty cell is 0). A text of 65,535 bytes or more, or one
// at an address beyond 48 bits, sits whole in a side list and its cell holds the index there. A
// 200,000-row master keeps 11 MB of cells where views and indexes into them took 28 MB.
class DataTable {
public:
    std::string fileName;
    std::optional<std::string> sheetName;
    TextList headers;
    TextList columns;

    size_t rowCount() const { return columns.empty() ? 0 : cells_.size() / columns.size(); }
    size_t columnCount() const { return columns.size(); }
    // Position of a column key, or -1.
    ptrdiff_t columnIndex(std::string_view key) const;
    std::string_view cell(size_t row, size_t column) const {
        const uint64_t packed = cells_[row * columns.size() + column];
        const auto length = static_cast<size_t>(packed >> kLengthShift);
        if (length == kLongText) [[unlikely]]
            return longTexts_[packed & kAddressMask];
        return {reinterpret_cast<const char*>(static_cast<uintptr_t>(packed & kAddressMask)), length};
    }

private:
    friend DataTable buildTable(RecordList, std::string, std::optional<std::string>, size_t);
    static constexpr unsigned kLengthShift = 48;
    static constexpr uint64_t kAddressMask = (uint64_t{1} << kLengthShift) - 1;
    static constexpr size_t kLongText = 0xFFFF;
    static uint64_t pack(std::string_view text, std::vector<std::string_view>& longTexts);

    std::shared_ptr<const TextPool> pool_;
    std::vector<uint64_t> cells_;                // trimmed cell texts, packed
    std::vector<std::string_view> longTexts_;  // the texts cells_ cannot hold
};

// Trims, lower-cases and keeps only a-z and 0-9.
std::string normalizeKey(std::string_view text);

// One unique key per header: normalised, "column" + n for empty ones, "column_" + n for reserved
// names, "_" + count for repeats. Linear in the headers' length, without a heap block per key.
TextList makeColumnKeys(const TextList& headers);

// Header from the first non-blank record, rows from the non-blank later records (trimmed, padded
// with "", cut to the header count). Takes the records over: the table keeps their cell views.
// Throws TableReadError when fewer than two non-blank records remain, or when the table would hold
// more than maxCells cells (checked before any row is built).
DataTable buildTable(RecordList records, std::string fileName, std::optional<std::string> sheetName,
                     size_t maxCells = kMaxTableCells);

} // namespace corvanel::intake
