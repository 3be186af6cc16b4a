/*
 * Checks how readTable turns raw bytes and a file name into a table, and with which message it
 * refuses. The refusal tests go through a helper that returns the text of the thrown error, so
 * each input shows which check speaks first. The other tests feed short byte strings, at first
 * with detection in charge and then with an encoding or a delimiter given in the options. Cells
 * are compared as UTF-8, whatever the encoding of the input.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::intake {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Calls readTable only for its exception. A read that succeeds gives "(no error)", so it shows up
// as a plain mismatch of strings; an exception of another type is not caught here and fails the
// test.
std::string failure(std::string bytes, const std::string& name, size_t maxBytes = kDefaultMaxBytes) {
    try {
        readTable(std::move(bytes), name, maxBytes);
    } catch (const TableReadError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ReadTable, RefusesInOrderEmptyTooLargeAndOldXls) {
    EXPECT_EQ(failure("", "book.xlsx"), "The file is empty.");
    // One byte over the limit. The text has no data row either, so getting the size message shows
    // that the size is checked before the content.
    EXPECT_EQ(failure(std::string(kChosenFileMaxBytes + 1, 'a'), "a.csv", kChosenFileMaxBytes),
              "The file is larger than 20 MB.");
    EXPECT_EQ(failure("a,b\n1,2", "OLD.XLS"), "Old .xls files are not supported. Save the file as .xlsx or .csv.");
    // The same name as above, but the leading ZIP signature now outweighs the .xls extension.
    EXPECT_EQ(failure("PK\x03\x04 not a zip", "OLD.XLS"), "This XLSX file is not a valid ZIP-based workbook.");
    // Starting with PK is enough here to be taken for a workbook in spite of the .csv name. The
    // two bytes PK alone, below, are read as text and fail for want of a data row.
    EXPECT_EQ(failure("PKG,b\n1,2", "vendors.csv"), "This XLSX file is not a valid ZIP-based workbook.");
    EXPECT_EQ(failure("a,b", "x.XLSM"), "This XLSX file is not a valid ZIP-based workbook.");
    EXPECT_EQ(failure("PK", "short.csv"), "The file needs a header row and at least one data row.");
}

TEST(ReadTable, AcceptsAFileOfExactlyTheLimit) {
    std::string bytes = "h\n";
    // Two bytes are already used by the header and its line end, so the padding forms one data
    // cell of the limit minus 2 characters.
    bytes.resize(kChosenFileMaxBytes, 'x');
    EXPECT_EQ(readTable(bytes, "big.txt", kChosenFileMaxBytes).rowCount(), 1u);
}

TEST(ReadTable, DecodesEveryTextEncodingAndAnyExtension) {
    // UTF-16 input holds NUL bytes, so its string needs an explicit length: 2 bytes of mark, 10
    // for "Name" and the line end, 2 for the last character make 14.
    struct Case {
        std::string bytes, name, firstHeader, firstCell;
    } cases[] = {
        {"\xEF\xBB\xBFName\nAcme", "a.csv", "Name", "Acme"},
        {std::string("\xFF\xFEN\0a\0m\0e\0\n\0\xE9\0", 14), "u16.txt", "Name", "\xC3\xA9"},
        {"Name\nCaf\xE9", "latin.tsv", "Name", "Caf\xC3\xA9"},
        {"Name\tCity\nA\tB", "noext", "Name", "A"},
    };
    for (const auto& c : cases) {
        DataTable t = readTable(c.bytes, c.name);
        EXPECT_EQ(t.headers.at(0), c.firstHeader) << c.name;
        EXPECT_EQ(t.cell(0, 0), c.firstCell) << c.name;
        EXPECT_EQ(t.fileName, c.name);
    }
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the \xBF escape.
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(decodeText("\xE9"), "\xC3\xA9");
}

TEST(ReadTable, AGivenEncodingOverridesDetection) {
    using E = TextEncoding;
    struct Case {
        const char* what;
        std::string bytes;
        E encoding;
        std::string cell;  // the first data cell, as UTF-8
    } cases[] = {
        // Not UTF-8: bytes 0x80-0x9F are Windows-1252 (0x81 is undefined there and stays U+0081), the rest
        // ISO-8859-1.
        {"detected cp1252", "Name\nA\x80 B\x96 \x93q\x94 \x81 \xE9", E::detect,
         "A\u20AC B\u2013 \u201Cq\u201D \u0081 \u00E9"},
        {"detected UTF-8 stays as it is", "Name\nA\xE2\x82\xAC \xC2\x80", E::detect, "A\u20AC \u0080"},
        {"latin1 keeps C1 controls", "Name\nA\x80\x96\xE9", E::latin1, "A\u0080\u0096\u00E9"},
        {"cp1252 even for valid UTF-8", "Name\n\xC3\xA9\x80", E::cp1252, "\u00C3\u00A9\u20AC"},
        {"utf-8 replaces malformed bytes", "\xEF\xBB\xBFName\nA\xE9" "B", E::utf8, "A\uFFFDB"},
        {"utf-16 without BOM is little-endian", std::string("N\0a\0m\0e\0\n\0\xAC\x20", 12), E::utf16, "\u20AC"},
        {"utf-16 with a little-endian BOM", std::string("\xFF\xFEN\0a\0m\0e\0\n\0\xE9\0", 14), E::utf16, "\u00E9"},
        {"utf-16 with a big-endian BOM", std::string("\xFE\xFF\0N\0a\0m\0e\0\n\0\xE9", 14), E::utf16, "\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DataTable t = readTable(c.bytes, "v.txt", kDefaultMaxBytes, {.encoding = c.encoding});
        // A byte order mark left in the text would show up here, at the front of the first header.
        EXPECT_EQ(t.headers.at(0), "Name");
        EXPECT_EQ(t.cell(0, 0), c.cell);
    }
    // Without a given encoding the bytes 0x93 and 0x94 become curly quotes; as latin1, 0x93 stays
    // the control character U+0093.
    EXPECT_EQ(decodeText("\x93" "a\x94"), "\u201C" "a\u201D");
    EXPECT_EQ(decodeText("\x93", TextEncoding::latin1), "\u0093");
}

TEST(ReadTable, AGivenDelimiterReplacesTheDetectedOne) {
    struct Case {
        std::string bytes;
        std::optional<char> delimiter;
        Records rows;  // data rows; the header row has as many columns
    } cases[] = {
        {"Name|City\nA|B\n", std::nullopt, {{"A|B"}}},  // detection knows only comma, semicolon and tab
        {"Name|City\nA|B\n", '|', {{"A", "B"}}},
        {"Name|City\n\"A|x\"|\"B, C\"\n", '|', {{"A|x", "B, C"}}},
        {"Name;Note\nA;x,y,z\n", std::nullopt, {{"A;x"}}},  // a tie goes to the comma
        {"Name;Note\nA;x,y,z\n", ';', {{"A", "x,y,z"}}},
        {"Name\tNote\nA\tx;y;z;w\n", '\t', {{"A", "x;y;z;w"}}},  // detection would take the semicolon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const DataTable t = readTable(c.bytes, "v.csv", kDefaultMaxBytes, {.delimiter = c.delimiter});
        // Rows are cut to the header's width. Split at commas, "A;x,y,z" has three fields, but
        // "Name;Note" is a single column, so only "A;x" remains.
        EXPECT_EQ(testing::rows(t), c.rows);
    }
}

} // namespace
} // namespace corvanel::intake
