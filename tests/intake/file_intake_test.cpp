#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::intake {
namespace {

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
    EXPECT_EQ(failure(std::string(kChosenFileMaxBytes + 1, 'a'), "a.csv", kChosenFileMaxBytes),
              "The file is larger than 20 MB.");
    EXPECT_EQ(failure("a,b\n1,2", "OLD.XLS"), "Old .xls files are not supported. Save the file as .xlsx or .csv.");
    EXPECT_EQ(failure("PK\x03\x04 not a zip", "OLD.XLS"), "This XLSX file is not a valid ZIP-based workbook.");
    EXPECT_EQ(failure("PKG,b\n1,2", "vendors.csv"), "This XLSX file is not a valid ZIP-based workbook.");
    EXPECT_EQ(failure("a,b", "x.XLSM"), "This XLSX file is not a valid ZIP-based workbook.");
    EXPECT_EQ(failure("PK", "short.csv"), "The file needs a header row and at least one data row.");
}

TEST(ReadTable, AcceptsAFileOfExactlyTheLimit) {
    std::string bytes = "h\n";
    bytes.resize(kChosenFileMaxBytes, 'x');
    EXPECT_EQ(readTable(bytes, "big.txt", kChosenFileMaxBytes).rowCount(), 1u);
}

TEST(ReadTable, DecodesEveryTextEncodingAndAnyExtension) {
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
    EXPECT_EQ(decodeText("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(decodeText("\xE9"), "\xC3\xA9");
}

} // namespace
} // namespace corvanel::intake
