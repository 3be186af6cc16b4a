#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::intake {
namespace {

TEST(ColumnKeys, NormaliseFillReserveAndNumberRepeats) {
    EXPECT_EQ(makeColumnKeys({"Vendor Name", "vendor name", "", "Constructor"}),
              (std::vector<std::string>{"vendorname", "vendorname_2", "column3", "column_4"}));
    EXPECT_EQ(makeColumnKeys({"Name", "name", "NAME", "VENDOR-NAME", "vendor_name"}),
              (std::vector<std::string>{"name", "name_2", "name_3", "vendorname", "vendorname_2"}));
    EXPECT_EQ(makeColumnKeys({"Stra\xC3\x9F" "e", "prototype", "  "}),
              (std::vector<std::string>{"strae", "column_2", "column3"}));
}

RecordList list(const std::vector<std::vector<std::string>>& recs) {
    RecordList l;
    for (const auto& r : recs) l.addRecord(r);
    return l;
}

TEST(BuildTable, TrimsPadsCutsAndSkipsBlankRecords) {
    DataTable t = buildTable(list({{" id ", "Name"}, {" 42 ", "Acme", "extra"}, {" ", ""}, {"7"}}), "f.csv", std::nullopt);
    EXPECT_EQ(t.headers, (std::vector<std::string>{"id", "Name"}));
    EXPECT_EQ(t.columns, (std::vector<std::string>{"id", "name"}));
    EXPECT_EQ(testing::rows(t), (std::vector<std::vector<std::string>>{{"42", "Acme"}, {"7", ""}}));
    EXPECT_EQ(t.row(0).get("name"), "Acme");
    EXPECT_EQ(t.row(0).get(""), "");
    EXPECT_EQ(t.row(1).get("missing"), "");
    EXPECT_EQ(t.fileName, "f.csv");
    EXPECT_FALSE(t.sheetName);
}

TEST(BuildTable, NeedsAHeaderAndOneDataRow) {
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
