/*
 * Turns the raw bytes of a file into a DataTable. readTable checks the size, then picks the
 * workbook or the text path from the name and the leading bytes. On the text path decodeInto
 * produces UTF-8 held in a TextPool, parseCsv cuts views into that text and buildTable packs them,
 * so the pool is shared all the way through. decodeText runs the same decoding alone and returns a
 * copy.
 */
#include "intake/file_intake.hpp"

#include "intake/csv_reader.hpp"
#include "intake/xlsx_reader.hpp"
#include "fileio/file_error.hpp"
#include "text/decode.hpp"
#include "text/unicode.hpp"

#include <algorithm>

namespace corvanel::intake {
namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a shorter s and make substr
    // throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isUtf16LeBom(std::string_view b) {
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xFE;
}

bool isUtf8Bom(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xEF && static_cast<unsigned char>(b[1]) == 0xBB &&
           static_cast<unsigned char>(b[2]) == 0xBF;
}

bool isUtf16BeBom(std::string_view b) {
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFE && static_cast<unsigned char>(b[1]) == 0xFF;
}

std::string utf16ToUtf8(std::string_view bytes) {
    if (isUtf16LeBom(bytes)) return text::utf16leToUtf8(bytes.substr(2));
    // Without a byte-order mark the bytes are taken as little-endian.
    if (!isUtf16BeBom(bytes)) return text::utf16leToUtf8(bytes);
    std::string swapped(bytes.substr(2));
    // Swapping each pair lets the little-endian decoder serve both byte orders; an odd last byte
    // stays where it is.
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    return text::utf16leToUtf8(swapped);
}

// UTF-16LE without a byte-order mark (as some exports write it): in the first bytes, every
// odd-placed byte NUL and no even-placed one, which no UTF-8 or single-byte text shows. Read as
// UTF-8 it would be a table of NUL-separated garbage.
bool looksUtf16Le(std::string_view b) {
    // Rounded down to an even count so that b[i + 1] stays in range.
    const size_t n = std::min<size_t>(b.size(), 1024) & ~size_t{1};
    if (n < 4) return false;
    size_t oddNuls = 0;
    for (size_t i = 0; i < n; i += 2) {
        if (b[i] == '\0') return false;
        oddNuls += b[i + 1] == '\0';
    }
    // Nine tenths are enough, so a few characters beyond U+00FF are tolerated: a full sample of
    // 512 pairs needs 461 NULs.
    return oddNuls * 10 >= (n / 2) * 9;
}

// Decodes into the pool. Valid UTF-8 (the common case) is adopted as it is, without a copy.
std::string_view decodeInto(TextPool& pool, std::string bytes, TextEncoding encoding) {
    const size_t skip = isUtf8Bom(bytes) ? 3 : 0;
    const std::string_view body = std::string_view(bytes).substr(skip);
    switch (encoding) {
    case TextEncoding::detect:
        if (isUtf16LeBom(bytes)) return pool.adopt(text::utf16leToUtf8(std::string_view(bytes).substr(2)));
        // Has to run before the UTF-8 test, which ASCII interleaved with NULs would pass.
        if (looksUtf16Le(bytes)) return pool.adopt(text::utf16leToUtf8(bytes));
        // body views bytes, which is moved away here, so the result is cut from the view the pool
        // returns instead.
        if (text::isValidUtf8(body)) return pool.adopt(std::move(bytes)).substr(skip);
        return pool.adopt(text::windows1252ToUtf8(body));
    case TextEncoding::utf8:
        if (text::isValidUtf8(body)) return pool.adopt(std::move(bytes)).substr(skip);
        return pool.adopt(text::utf8Lossy(body));
    case TextEncoding::utf16:
        return pool.adopt(utf16ToUtf8(bytes));
    case TextEncoding::latin1:
        return pool.adopt(text::latin1ToUtf8(bytes));
    case TextEncoding::cp1252:
        return pool.adopt(text::windows1252ToUtf8(bytes));
    }
    return {};
}

} // namespace

std::string fileTooLargeMessage(size_t maxBytes) { return fileio::fileTooLargeMessage(maxBytes); }

std::string decodeText(std::string_view bytes, TextEncoding encoding) {
    TextPool pool;
    // The copy is needed because the pool ends with this function.
    return std::string(decodeInto(pool, std::string(bytes), encoding));
}

DataTable readTable(std::string bytes, std::string_view fileName, size_t maxBytes, const ReadOptions& options) {
    if (bytes.empty()) throw TableReadError("The file is empty.");
    if (bytes.size() > maxBytes) throw TableReadError(fileTooLargeMessage(maxBytes));

    const std::string name = text::toLower(fileName);
    // Zip archives, and so .xlsx workbooks, start with these two letters; a workbook under another
    // extension, even .xls, therefore still takes this path.
    const bool signature = bytes.size() >= 5 && bytes[0] == 'P' && bytes[1] == 'K';
    if (endsWith(name, ".xlsx") || endsWith(name, ".xlsm") || signature) {
        XlsxRecords book = readXlsxRecords(std::make_shared<const std::string>(std::move(bytes)), options.sheet);
        if (book.records.size() > kMaxXlsxRecords) throw TableReadError("The file has more than 200000 rows.");
        return buildTable(std::move(book.records), std::string(fileName), std::move(book.sheetName));
    }
    if (endsWith(name, ".xls")) throw TableReadError("Old .xls files are not supported. Save the file as .xlsx or .csv.");

    auto pool = std::make_shared<TextPool>();
    std::string_view text = decodeInto(*pool, std::move(bytes), options.encoding);
    return buildTable(parseCsv(text, pool, kMaxTableCells, options.delimiter), std::string(fileName), std::nullopt);
}

} // namespace corvanel::intake
