#include "intake/data_table.hpp"

#include "text/unicode.hpp"

#include <unordered_map>

namespace corvanel::intake {

void RecordList::addRecord(const std::vector<std::string>& record) {
    for (const auto& cell : record) cells.push_back(pool->add(cell));
    endRecord();
}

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

std::vector<std::string> makeColumnKeys(const std::vector<std::string>& headers) {
    std::vector<std::string> keys;
    keys.reserve(headers.size());
    std::unordered_map<std::string, int> seen;
    for (size_t i = 0; i < headers.size(); ++i) {
        std::string key = normalizeKey(headers[i]);
        if (key.empty()) key = "column" + std::to_string(i + 1);
        std::string lowered = text::toLower(key);
        if (lowered == "__proto__" || lowered == "prototype" || lowered == "constructor")
            key = "column_" + std::to_string(i + 1);
        int n = ++seen[key];
        keys.push_back(n == 1 ? key : key + "_" + std::to_string(n));
    }
    return keys;
}

namespace {
bool isBlankRecord(std::span<const std::string_view> record) {
    for (auto cell : record)
        if (!text::isBlank(cell)) return false;
    return true;
}
} // namespace

DataTable buildTable(const RecordList& records, std::string fileName, std::optional<std::string> sheetName,
                     size_t maxCells) {
    static const char* const kTooFew = "The file needs a header row and at least one data row.";
    size_t first = 0;
    while (first < records.size() && isBlankRecord(records[first])) ++first;
    if (records.size() - first < 2) throw TableReadError(kTooFew);

    DataTable table;
    table.fileName = std::move(fileName);
    table.sheetName = std::move(sheetName);
    for (auto cell : records[first]) table.headers.emplace_back(text::trim(cell));
    table.columns = makeColumnKeys(table.headers);
    const size_t width = table.columns.size();

    size_t rows = 0;
    for (size_t r = first + 1; r < records.size(); ++r) rows += isBlankRecord(records[r]) ? 0 : 1;
    if (width != 0 && rows > maxCells / width) throw TableReadError(kTooManyCellsMessage);
    table.cells_.reserve(rows * width);
    for (size_t r = first + 1; r < records.size(); ++r) {
        auto record = records[r];
        if (isBlankRecord(record)) continue;
        for (size_t k = 0; k < width; ++k)
            table.cells_.push_back(k < record.size() ? text::trim(record[k]) : std::string_view());
    }
    if (width == 0 || table.cells_.empty()) throw TableReadError(kTooFew);
    table.pool_ = records.pool;
    return table;
}

} // namespace corvanel::intake
