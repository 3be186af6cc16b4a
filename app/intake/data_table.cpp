/*
 * Turns parsed records, which may leave cells out, into one flat table of fixed width. buildTable
 * takes the width from the first non-blank record, checks the row count against the cell limit
 * before allocating, then packs each trimmed cell as an address and a length. The texts stay in
 * the records' pool, which the table shares so that those addresses remain valid.
 */
#include "intake/data_table.hpp"

#include "text/unicode.hpp"


namespace corvanel::intake {

ptrdiff_t DataTable::columnIndex(std::string_view key) const {
    if (key.empty()) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == key) return static_cast<ptrdiff_t>(i);
    return -1;
}

uint64_t DataTable::pack(std::string_view text, std::vector<std::string_view>& longTexts) {
    if (text.empty()) return 0;
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text.data()));
    // A 3-byte text at 0x1000 packs to 0x0003000000001000. Length 0xFFFF is reserved to mark an
    // index into longTexts.
    if (text.size() < kLongText && (address & ~kAddressMask) == 0) return uint64_t{text.size()} << kLengthShift | address;
    longTexts.push_back(text);
    return uint64_t{kLongText} << kLengthShift | (longTexts.size() - 1);
}

std::string normalizeKey(std::string_view text) { return text::lowerAlnum(text::trim(text)); }

DataTable buildTable(RecordList records, std::string fileName, std::optional<std::string> sheetName,
                     size_t maxCells) {
    static const char* const kTooFew = "The file needs a header row and at least one data row.";
    size_t first = 0;
    while (first < records.size() && records[first].isBlank()) ++first;
    if (records.size() - first < 2) throw TableReadError(kTooFew);

    DataTable table;
    table.fileName = std::move(fileName);
    table.sheetName = std::move(sheetName);
    const Record header = records[first];
    const size_t width = header.size();
    size_t headerBytes = 0;
    for (auto cell : header.storedCells()) headerBytes += cell.size();
    table.headers.reserve(width, headerBytes);
    for (auto cell : header) table.headers.push_back(text::trim(cell));
    table.columns = makeColumnKeys(table.headers);

    size_t rows = 0;
    for (size_t r = first + 1; r < records.size(); ++r) rows += records[r].isBlank() ? 0 : 1;
    // Dividing avoids an overflow in rows * width: at width 160 and the default limit, 200000 rows
    // pass and 200001 fail.
    if (width != 0 && rows > maxCells / width) throw TableReadError(kTooManyCellsMessage);
    if (width == 0 || rows == 0) throw TableReadError(kTooFew);

    table.cells_.assign(rows * width, 0);
    size_t row = 0;
    for (size_t r = first + 1; r < records.size(); ++r) {
        const size_t begin = r == 0 ? 0 : records.ends[r - 1];
        const size_t end = records.ends[r];
        bool blank = true;
        // This has to skip the same records as the count above, or row would run past the
        // allocated cells.
        for (size_t k = begin; k < end && blank; ++k) blank = text::isBlank(records.cells[k]);
        if (blank) continue;
        uint64_t* cells = table.cells_.data() + row * width;
        // Positions missing from a record keep the 0 from assign, which reads as empty. The loop
        // relies on ascending positions: the first one beyond the width ends the row.
        for (size_t k = begin; k < end && records.positions[k] < width; ++k)
            cells[records.positions[k]] = DataTable::pack(text::trim(records.cells[k]), table.longTexts_);
        ++row;
    }
    table.pool_ = records.pool;
    return table;
}

} // namespace corvanel::intake
