#include "intake/data_table.hpp"

#include "text/unicode.hpp"

#include <limits>

namespace corvanel::intake {

std::string_view TableRow::get(std::string_view key) const {
    ptrdiff_t c = table_->columnIndex(key);
    return c < 0 ? std::string_view() : table_->cell(index_, static_cast<size_t>(c));
}

ptrdiff_t DataTable::columnIndex(std::string_view key) const {
    if (key.empty()) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == key) return static_cast<ptrdiff_t>(i);
    return -1;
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
    if (width != 0 && rows > maxCells / width) throw TableReadError(kTooManyCellsMessage);
    if (width == 0 || rows == 0) throw TableReadError(kTooFew);

    // The table's texts are the records' own views, trimmed in place; each cell indexes them.
    std::vector<std::string_view> texts = std::move(records.cells);
    if (texts.size() >= std::numeric_limits<uint32_t>::max()) throw TableReadError(kTooManyCellsMessage);
    const auto empty = static_cast<uint32_t>(texts.size());
    table.cells_.assign(rows * width, empty);
    size_t row = 0;
    for (size_t r = first + 1; r < records.size(); ++r) {
        const size_t begin = r == 0 ? 0 : records.ends[r - 1];
        const size_t end = records.ends[r];
        bool blank = true;
        for (size_t k = begin; k < end && blank; ++k) blank = text::isBlank(texts[k]);
        if (blank) continue;
        uint32_t* cells = table.cells_.data() + row * width;
        for (size_t k = begin; k < end && records.positions[k] < width; ++k) {
            texts[k] = text::trim(texts[k]);
            cells[records.positions[k]] = static_cast<uint32_t>(k);
        }
        ++row;
    }
    texts.emplace_back();
    table.texts_ = std::move(texts);
    table.pool_ = records.pool;
    return table;
}

} // namespace corvanel::intake
