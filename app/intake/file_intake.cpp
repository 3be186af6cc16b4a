#include "intake/file_intake.hpp"

#include "intake/csv_reader.hpp"
#include "intake/xlsx_reader.hpp"
#include "fileio/file_error.hpp"
#include "text/decode.hpp"
#include "text/unicode.hpp"

namespace corvanel::intake {
namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isUtf16LeBom(std::string_view b) {
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xFE;
}

bool isUtf8Bom(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xEF && static_cast<unsigned char>(b[1]) == 0xBB &&
           static_cast<unsigned char>(b[2]) == 0xBF;
}

// Decodes into the pool. Valid UTF-8 (the common case) is adopted as it is, without a copy.
std::string_view decodeInto(TextPool& pool, std::string bytes) {
    if (isUtf16LeBom(bytes)) return pool.adopt(text::utf16leToUtf8(std::string_view(bytes).substr(2)));
    size_t skip = isUtf8Bom(bytes) ? 3 : 0;
    if (text::isValidUtf8(std::string_view(bytes).substr(skip))) return pool.adopt(std::move(bytes)).substr(skip);
    return pool.adopt(text::latin1ToUtf8(std::string_view(bytes).substr(skip)));
}

} // namespace

std::string fileTooLargeMessage(size_t maxBytes) { return fileio::fileTooLargeMessage(maxBytes); }

std::string decodeText(std::string_view bytes) {
    TextPool pool;
    return std::string(decodeInto(pool, std::string(bytes)));
}

DataTable readTable(std::string bytes, std::string_view fileName, size_t maxBytes) {
    if (bytes.empty()) throw TableReadError("The file is empty.");
    if (bytes.size() > maxBytes) throw TableReadError(fileTooLargeMessage(maxBytes));

    const std::string name = text::toLower(fileName);
    const bool signature = bytes.size() >= 5 && bytes[0] == 'P' && bytes[1] == 'K';
    if (endsWith(name, ".xlsx") || endsWith(name, ".xlsm") || signature) {
        XlsxRecords book = readXlsxRecords(std::make_shared<const std::string>(std::move(bytes)));
        if (book.records.size() > kMaxXlsxRecords) throw TableReadError("The file has more than 200000 rows.");
        return buildTable(std::move(book.records), std::string(fileName), std::move(book.sheetName));
    }
    if (endsWith(name, ".xls")) throw TableReadError("Old .xls files are not supported. Save the file as .xlsx or .csv.");

    auto pool = std::make_shared<TextPool>();
    std::string_view text = decodeInto(*pool, std::move(bytes));
    return buildTable(parseCsv(text, pool), std::string(fileName), std::nullopt);
}

} // namespace corvanel::intake
