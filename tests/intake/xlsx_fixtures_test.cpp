// Workbooks written by real writers (tests/fixtures/xlsx/make_fixtures.py) read as the writers
// were told to write them, and through the streaming reader rather than the fallback.
#include "intake/file_intake.hpp"
#include "intake/sheet_reader.hpp"
#include "intake/style_reader.hpp"
#include "intake/zip_package.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

using namespace corvanel::intake;
using namespace corvanel::testing;
using Records = std::vector<std::vector<std::string>>;

namespace {

const std::vector<std::string> kHeader = {"Vendor Name", "Vendor ID", "Since", "Active", "Balance", "Note"};
const std::vector<std::string> kCsvHeader = {"Vendor Name", "Vendor ID", "Since", "Active", "Note"};
// Expected from both fixtures that were made from a CSV file. The last note holds a comma, so it
// also shows that the quoted field stayed in one piece.
const Records kFromCsv = {{"Acme & Sons", "1001", "2023-03-15", "TRUE", "first"},
                          {"Beta GmbH", "1002", "2023-03-16", "FALSE", ""},
                          {"Gamma Ltd", "", "", "", "quoted, comma"}};
// Shared by the shared-string and the inline-string fixture: how a writer stores its text must not
// change what is read.
const Records kXlsxwriter = {{"Acme & Sons", "1001", "2023-03-15", "TRUE", "2.5", "padded"},
                             {"Beta GmbH", "", "2023-03-15", "FALSE", "7", ""},
                             {"Gamma Ltd", "", "", "x", "", ""}};

// One workbook on disk with the sheet name, headers and data rows that readTable must give for it.
// The header row is not repeated in the rows.
struct Fixture {
    const char* file;
    const char* sheet;
    std::vector<std::string> headers;
    Records rows;
};

const Fixture kFixtures[] = {
    {"openpyxl-basic.xlsx", "Vendors", kHeader,
     {{"Acme & Sons", "1001", "2023-03-15", "TRUE", "2.5", "first"},
      {"Beta GmbH", "1002", "2023-03-15", "FALSE", "0.001", ""},
      {"Gamma Ltd", "", "", "TRUE", "", ""},
      {"Delta", "", "2023-03-15", "", "45000", ""}}},
    {"openpyxl-date1904.xlsx", "Mac", {"Name", "Date"}, {{"Epsilon", "2027-03-16"}}},
    {"xlsxwriter-shared.xlsx", "Vendors", kHeader, kXlsxwriter},
    {"xlsxwriter-inline.xlsx", "Vendors", kHeader, kXlsxwriter},
    {"xlsxwriter-date1904.xlsx", "Sheet1", {"Name", "Date"}, {{"Epsilon", "2027-03-16"}}},
    {"libreoffice-from-csv.xlsx", "vendors", kCsvHeader, kFromCsv},
    {"gnumeric-from-csv.xlsx", "vendors.csv", kCsvHeader, kFromCsv},
};

} // namespace

TEST(XlsxFixtures, ReadAsWritten) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const DataTable t = readTable(readFixture(std::string("xlsx/") + f.file), f.file, kChosenFileMaxBytes);
        EXPECT_EQ(t.sheetName, f.sheet);
        EXPECT_EQ(t.headers, f.headers);
        EXPECT_EQ(rows(t), f.rows);
    }
}

// Asks the streaming readers directly, since a full read gives the same table when it falls back
// to the tree and would hide that a reader had declined.
TEST(XlsxFixtures, RealWritersTakeTheStreamingPath) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const std::string bytes = readFixture(std::string("xlsx/") + f.file);
        XlsxPackage package(bytes);
        for (const auto& [name, info] : package.entries()) {
            const bool isSheet = name.starts_with("xl/worksheets/") && name.ends_with(".xml");
            const bool isStrings = name == "xl/sharedStrings.xml";
            const bool isStyles = name == "xl/styles.xml";
            // Workbook, relationships and other parts are skipped; only these three kinds of part
            // have a streaming reader under test here.
            if (!isSheet && !isStrings && !isStyles) continue;
            XmlText text = prepareXmlText(package.requirePart(name));
            RecordList records;
            TextList strings;
            std::vector<bool> styles;
            // Only the return value matters for sheets and strings. The context can therefore stay
            // empty, although without shared strings and date styles the records would not hold
            // the real cell values.
            EXPECT_TRUE(isSheet     ? readRowsFast(text.view(), SheetContext{}, records)
                        : isStrings ? readSharedStringsFast(text.view(), strings)
                                    : readDateStylesFast(text.view(), styles))
                << name;
            // The date flags need no context, so here the content can be compared as well. The
            // tree reader gets a newly prepared text of the same part.
            if (isStyles) EXPECT_EQ(styles, readDateStylesTree(prepareXmlText(package.requirePart(name)))) << name;
        }
    }
}
