#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvanel::intake {
namespace {

using Records = std::vector<std::vector<std::string>>;

TEST(DetectDelimiter, CountsOutsideQuotesInFirstEightLines) {
    struct Case {
        std::string text;
        char expected;
    } cases[] = {
        {"a;\"b,c\";\"d,e\"\n1;2;3", ';'},
        {"a,b;c", ','},
        {"a\tb;c", ';'},
        {"a\tb\tc,d", '\t'},
        {"plain", ','},
        {"\"x\"\"y,\";z", ';'},  // doubled quote inside quotes keeps the comma quoted
        {"1\n2\n3\n4\n5\n6\n7\n8\na;b;c;d", ','},  // ninth line not sampled
        {"1\n2\n3\n4\n5\n6\n7\na;b", ';'},
    };
    for (const auto& c : cases) EXPECT_EQ(detectDelimiter(c.text), c.expected) << c.text;
}

TEST(ParseCsv, QuotingLineEndsAndBlankRecords) {
    struct Case {
        std::string text;
        Records expected;
    } cases[] = {
        {"a,b\r\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"h\n\"x,\ny\"\"z\"", {{"h"}, {"x,\ny\"z"}}},
        {"h\n\"ab\"cd", {{"h"}, {"abcd"}}},
        {"h,i\na\rb,c\r", {{"h", "i"}, {"a\rb", "c"}}},      // lone CR stays inside a cell
        {"h,i\na\r,b\r\n", {{"h", "i"}, {"a\r", "b"}}},       // only the last field loses its CR
        {"h\n\n , ,\n;\nx", {{"h"}, {";"}, {"x"}}},
        {"h\n\"open,\nrest", {{"h"}, {"open,\nrest"}}},     // unbalanced quote runs to the end
        {"a,\"\"", {{"a", ""}}},
        {"x,y\n,", {{"x", "y"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(testing::records(parseCsv(c.text)), c.expected) << c.text;
}

TEST(ParseCsv, SplitsWhereverATerminatorFallsWithinAWordOfEightBytes) {
    // Unquoted fields are scanned a word at a time: every field length and terminator position, with
    // bytes that sit next to the terminators' values (0x01, 0x80 and above, ',' + 1, '\n' - 1).
    const std::string alphabet = std::string("a\x01-\t\x0b\x80\xff") + "\xc3\xa9";
    for (char delimiter : {',', ';', '\t'}) {
        std::string text;
        Records expected;
        for (size_t length = 1; length <= 19; ++length) {
            std::vector<std::string> record;
            for (size_t field = 0; field < 3; ++field) {
                std::string cell = "x";  // never blank, so no record is dropped
                for (size_t k = 1; k < length; ++k) cell += alphabet[(k * 7 + field + length) % alphabet.size()];
                if (cell.find(delimiter) != std::string::npos) std::replace(cell.begin(), cell.end(), delimiter, 'b');
                text += cell + (field < 2 ? std::string(1, delimiter) : "\n");
                record.push_back(cell);
            }
            expected.push_back(record);
        }
        // A quote that opens within a word, and fields of several words around it.
        text += std::string("abcdefghij\"k") + delimiter + "l\n\"m" + delimiter + "\"" + delimiter + "\"nopqrstuvw";
        expected.push_back({std::string("abcdefghijk") + delimiter + "l\nm", delimiter + std::string("nopqrstuvw")});
        EXPECT_EQ(testing::records(parseCsv(text, std::make_shared<TextPool>(), kMaxTableCells, delimiter)), expected)
            << static_cast<int>(delimiter);
    }
}

TEST(ParseCsv, AcceptsAHeaderAndTwoHundredThousandRowsButNotOneMore) {
    std::string text = "h\n";
    for (int i = 0; i < 200'000; ++i) text += "r\n";
    text += "\n\n";  // blank lines do not count
    EXPECT_EQ(parseCsv(text).size(), 200'001u);
    text += "extra";
    try {
        parseCsv(text);
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "The file has more than 200000 rows.");
    }
}

TEST(ParseCsv, StoresOnlyNonEmptyCells) {
    // A header of a name and 100,000 empty cells is 100,001 columns wide, yet holds one view.
    const std::string text = "name" + std::string(100'000, ',') + "\nAcme,,x\n";
    const RecordList wide = parseCsv(text);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].size(), 100'001u);
    EXPECT_EQ(wide[1].size(), 3u);
    EXPECT_EQ(wide[1][2], "x");
    EXPECT_EQ(wide[0][99'999], "");
    EXPECT_EQ(wide.cells.size(), 3u);
    // A line of nothing but delimiters is a blank record.
    const std::string line(1'000'000, ',');
    EXPECT_EQ(parseCsv(line).size(), 0u);
}

TEST(ParseCsv, CellBudgetIsCheckedAsRecordsArrive) {
    const std::string text = "a,b,c\n1\n2\n\n , \n3\n";  // three rows of three columns after padding
    EXPECT_EQ(parseCsv(text, std::make_shared<TextPool>(), 9).size(), 4u);
    try {
        parseCsv(text, std::make_shared<TextPool>(), 8);
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), kTooManyCellsMessage);
    }
    // Past the budget, records are still counted: a file over both limits reports its rows.
    std::string tooLong = "a,b,c\n";
    for (int i = 0; i < 200'001; ++i) tooLong += "r\n";
    try {
        parseCsv(tooLong, std::make_shared<TextPool>(), 8);
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "The file has more than 200000 rows.");
    }
}

TEST(ReadTableCells, AWideHeaderOverShortRowsIsRefusedBeforePadding) {
    // 40,000 columns over 801 one-cell rows would pad to 32,040,000 cells.
    std::string text = "h" + std::string(39'999, ',') + "\n";
    for (int i = 0; i < 801; ++i) text += "x\n";
    try {
        readTable(text, "wide.csv");
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), kTooManyCellsMessage);
    }
}

} // namespace
} // namespace corvanel::intake
