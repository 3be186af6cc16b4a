/*
 * Checks how parsed records become a DataTable: header texts turn into unique column keys, and
 * data rows are trimmed and fitted to the header's width. Records come either from list(), which
 * goes round the CSV parser, or from CSV text through readTable. Input that cannot make a table
 * must raise TableReadError with the exact message. The limits are tested at their edges, with
 * very wide headers, very long cells and a cell budget that is just met or just missed.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::intake {
namespace {

// Keys keep lower-case ASCII letters and digits. An empty result becomes "column" plus the
// position counted from 1, a reserved word such as "Constructor" in fourth place becomes column_4,
// and repeats get _2, _3 and so on.
TEST(ColumnKeys, NormaliseFillReserveAndNumberRepeats) {
    EXPECT_EQ(makeColumnKeys({"Vendor Name", "vendor name", "", "Constructor"}),
              (std::vector<std::string>{"vendorname", "vendorname_2", "column3", "column_4"}));
    EXPECT_EQ(makeColumnKeys({"Name", "name", "NAME", "VENDOR-NAME", "vendor_name"}),
              (std::vector<std::string>{"name", "name_2", "name_3", "vendorname", "vendorname_2"}));
    // The literal is split because a hex escape would otherwise take the following "e" as another
    // digit. Both bytes of the non-ASCII letter are dropped.
    EXPECT_EQ(makeColumnKeys({"Stra\xC3\x9F" "e", "prototype", "  "}),
              (std::vector<std::string>{"strae", "column_2", "column3"}));
}

// In the last case "constructor" becomes column_1, while the header "column_1" normalises to
// column1. These differ, so neither is numbered, and the third header, "column1", becomes
// column1_2.
TEST(ColumnKeys, NumberedKeysCountWithNamedOnes) {
    // A key made from a column's number and a header that reads the same are repeats of each other,
    // whichever comes first.
    const std::pair<TextList, std::vector<std::string>> cases[] = {
        {{"column3", "", ""}, {"column3", "column2", "column3_2"}},
        {{"", "", "Column 2", "column-2"}, {"column1", "column2", "column2_2", "column2_3"}},
        {{"", "x", "column1", "", "column1"}, {"column1", "x", "column1_2", "column4", "column1_3"}},
        {{"column2", "", "column2"}, {"column2", "column2_2", "column2_3"}},
        {{"column02", "", "column0"}, {"column02", "column2", "column0"}},
        {{"constructor", "column_1", "column1"}, {"column_1", "column1", "column1_2"}},
    };
    for (const auto& [headers, keys] : cases) EXPECT_EQ(makeColumnKeys(headers), keys) << headers.front();
}

TEST(TextList, StoresTextsBackToBack) {
    TextList list{"", "ab", "", "c"};
    list.push_back("def");
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list, (std::vector<std::string>{"", "ab", "", "c", "def"}));
    // The empty text between them takes no bytes and there is no separator, so "c" starts right
    // where "ab" ends. The pointers are taken after push_back, which may move the storage.
    EXPECT_EQ(list[1].data() + 2, list[3].data());
    EXPECT_EQ(std::vector<std::string>(list.begin() + 3, list.end()), (std::vector<std::string>{"c", "def"}));
    EXPECT_THROW(list.at(5), std::out_of_range);
    EXPECT_NE(list, (std::vector<std::string>{"", "ab", "", "c"}));
}

// Builds records directly, so cells can hold any text without CSV quoting.
RecordList list(const std::vector<std::vector<std::string>>& recs) {
    RecordList l;
    for (const auto& r : recs) l.addRecord(r);
    return l;
}

TEST(BuildTable, TrimsPadsCutsAndSkipsBlankRecords) {
    // Under two headers, "extra" is cut, the blank third record is skipped and the lone "7" is
    // padded with an empty cell.
    DataTable t = buildTable(list({{" id ", "Name"}, {" 42 ", "Acme", "extra"}, {" ", ""}, {"7"}}), "f.csv", std::nullopt);
    EXPECT_EQ(t.headers, (std::vector<std::string>{"id", "Name"}));
    EXPECT_EQ(t.columns, (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(testing::rows(t), (std::vector<std::vector<std::string>>{{"42", "Acme"}, {"7", ""}}));
    // columnIndex is signed so that -1 can mean "no such column"; the cast is for a name known to
    // exist.
    EXPECT_EQ(t.cell(0, static_cast<size_t>(t.columnIndex("name"))), "Acme");
    EXPECT_EQ(t.columnIndex(""), -1);
    EXPECT_EQ(t.columnIndex("missing"), -1);
    EXPECT_EQ(t.fileName, "f.csv");
    EXPECT_FALSE(t.sheetName);
}

TEST(BuildTable, AWideHeaderCostsItsColumnsNotACopyPerCell) {
    // Two names and 200,000 commas make 200,002 columns. The empty line is skipped, but ",,x"
    // counts as a row because one of its cells has text.
    const DataTable t = readTable("id,name" + std::string(200'000, ',') + "\n7,Acme\n\n,,x\n", "wide.csv");
    ASSERT_EQ(t.columnCount(), 200'002u);
    ASSERT_EQ(t.rowCount(), 2u);
    EXPECT_EQ(t.columns[200'001], "column200002");
    EXPECT_EQ(t.headers[200'001], "");
    EXPECT_EQ(t.cell(0, 1), "Acme");
    EXPECT_EQ(t.cell(0, 2), "");
    EXPECT_EQ(t.cell(1, 2), "x");
    // Filled-in keys count from 1 and indexes from 0, so column3 is at index 2.
    EXPECT_EQ(t.columnIndex("column3"), 2);
}

TEST(BuildTable, CellsOfEveryLengthReadBackWhole) {
    // Texts at and past the longest one a cell holds inline sit in a side list; trimming applies
    // first, so the padded text's length decides.
    const std::vector<size_t> lengths = {1, 65'534, 65'535, 65'536, 200'000};
    // The "after" column shows that a long text does not disturb the cell next to it.
    std::vector<std::vector<std::string>> recs = {{"id", "text", "after"}};
    // The two spaces make 65,534 characters 65,536 before trimming, so measuring too early would
    // put the text on the wrong side of the limit.
    for (size_t n : lengths) recs.push_back({std::to_string(n), " " + std::string(n, 'x') + " ", "z"});
    const DataTable t = buildTable(list(recs), "long.csv", std::nullopt);
    ASSERT_EQ(t.rowCount(), lengths.size());
    for (size_t r = 0; r < lengths.size(); ++r) {
        EXPECT_EQ(t.cell(r, 1), std::string(lengths[r], 'x')) << lengths[r];
        EXPECT_EQ(t.cell(r, 2), "z");
        EXPECT_EQ(t.cell(r, 0), std::to_string(lengths[r]));
    }
}

TEST(BuildTable, NeedsAHeaderAndOneDataRow) {
    // No records at all, a header alone, and a header followed by a record of nothing but white
    // space.
    for (const auto& recs : std::vector<std::vector<std::vector<std::string>>>{{}, {{"a", "b"}}, {{"a"}, {"  ", "\t"}}}) {
        try {
            buildTable(list(recs), "f.csv", std::nullopt);
            ADD_FAILURE() << "no error";
        } catch (const TableReadError& e) {
            EXPECT_STREQ(e.what(), "The file needs a header row and at least one data row.");
        }
    }
}

TEST(BuildTable, CellBudgetCountsPaddedRowsTimesColumns) {
    // Two non-blank rows times three columns make 6 cells, although the rows hold one text each.
    // The header is not counted, and a budget of exactly 6 is still accepted.
    const RecordList recs = list({{"a", "b", "c"}, {"1"}, {"2"}, {" "}});
    EXPECT_EQ(buildTable(recs, "f.csv", std::nullopt, 6).rowCount(), 2u);  // blank records do not count
    try {
        buildTable(recs, "f.csv", std::nullopt, 5);
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), kTooManyCellsMessage);
    }
}

} // namespace
} // namespace corvanel::intake
