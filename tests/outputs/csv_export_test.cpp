/*
 * Fixes the exact bytes of the CSV export and the names given to its files. Cells pass through
 * escapeCsvCell, rows are joined with commas and CRLF, and the text comes out whole from
 * csvFromTable or in pieces from writeCsv, with the same bytes either way. The file name is built
 * from a slug of the table's title.
 */
#include "outputs/outputs.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace corvanel::outputs {
namespace {

// The guard has to come before the quoting: "-1,5" first becomes "'-1,5" and is then wrapped, so
// the apostrophe ends up inside the quotes, where a spreadsheet reads it as the cell's first
// character.
TEST(EscapeCsvCell, GuardsFormulasThenQuotes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Acme Ltd", "Acme Ltd"},
        {"  padded  ", "  padded  "},                  // spaces stay and do not cause quoting
        {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"+44 20 7946 0000", "'+44 20 7946 0000"},
        {"-42", "'-42"},                               // negative numbers are guarded too
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},                           // CR: guarded and, being a line break, quoted
        {"a=b", "a=b"},                                // only the first character counts
        {" =1+1", " =1+1"},
        {"'=1", "'=1"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line1\nline2", "\"line1\nline2\""},
        {"line1\r\nline2", "\"line1\r\nline2\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},  // apostrophe inside the quotes
        {"-1,5", "\"'-1,5\""},
        {"Müller; Zürich", "Müller; Zürich"},        // semicolons are not separators here
    };
    for (const auto& c : cases) EXPECT_EQ(escapeCsvCell(c.in), c.out) << c.in;
}

IssueTable table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows) {
    IssueTable t{"Vendors with issues", std::move(columns), std::move(rows), {}};
    // Keeps one severity per row, so the two vectors stay the same length.
    t.rowSeverities.resize(t.rows.size(), Severity::high);
    return t;
}

TEST(CsvFromTable, WritesHeaderAndRowsThroughTheSameRulesWithCrLf) {
    const IssueTable t = table({"Vendor", "=Issues", "Details, notes"},
                               {{"V-1 Acme", "2", "No tax ID; \"odd\" name"}, {"", "-1", "ä\nb"}});
    // Header cells are guarded and quoted like data cells, hence "'=Issues". An empty cell writes
    // nothing before its comma.
    EXPECT_EQ(csvFromTable(t), "Vendor,'=Issues,\"Details, notes\"\r\n"
                               "V-1 Acme,2,\"No tax ID; \"\"odd\"\" name\"\r\n"
                               ",'-1,\"ä\nb\"\r\n");
}

TEST(CsvFromTable, EmptyTableIsTheHeaderLineOnly) {
    EXPECT_EQ(csvFromTable(table({"Vendor", "Issues", "Details"}, {})), "Vendor,Issues,Details\r\n");
    // Without columns the header line is still written, as a bare line end.
    EXPECT_EQ(csvFromTable(table({}, {})), "\r\n");
}

TEST(CsvFromTable, PiecesJoinToTheWholeText) {
    std::vector<std::vector<std::string>> rows;
    // The index r % 4 cycles the filler through a, comma, quote and b, so plain, quoted and
    // doubled cells all occur. Forty quotes grow to 82 characters, and the whole text reaches
    // about 2.6 MB.
    for (int r = 0; r < 40'000; ++r) rows.push_back({"V-" + std::to_string(r), "=1", std::string(40, "a,\"b"[r % 4])});
    const IssueTable t = table({"Vendor", "Issues", "Details"}, rows);
    std::string joined;
    size_t pieces = 0;
    // A piece is only a view, so it is copied before the callback returns.
    writeCsv(t, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
    });
    EXPECT_EQ(joined, csvFromTable(t));
    EXPECT_GT(pieces, 1u);  // more than a megabyte: handed out in pieces
}

TEST(CsvFromTable, RowsKeepTheirOwnFieldCount) {
    // Short rows are not padded and long ones not cut; a row without cells becomes a blank line.
    EXPECT_EQ(csvFromTable(table({"A", "B"}, {{"1"}, {"1", "2", "3"}, {}})), "A,B\r\n1\r\n1,2,3\r\n\r\n");
}

TEST(CsvFromTable, ExportsEveryRowWithoutByteOrderMark) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 2500; ++i) rows.push_back({"V-" + std::to_string(i), "1", "x"});
    const std::string csv = csvFromTable(table({"Vendor", "Issues", "Details"}, rows));
    EXPECT_EQ(csv.substr(0, 6), "Vendor");
    // 2,500 rows plus the header line give 2,501 line ends.
    EXPECT_EQ(testing::occurrences(csv, "\r\n"), 2501u);
    EXPECT_TRUE(csv.ends_with("V-2499,1,x\r\n"));
}

// Lower-casing comes before the filter, so U+212A survives as k, while the combining mark left by
// U+0130 turns into a hyphen. Separators at either end are dropped.
TEST(TitleSlug, LowerCasesAndCollapsesEverythingElseToSingleHyphens) {
    struct Case {
        std::string title, slug;
    } cases[] = {
        {"Vendors with issues", "vendors-with-issues"},
        {"  --Vendors   with issues!!  ", "vendors-with-issues"},
        {"Q3/2025: Top 10", "q3-2025-top-10"},
        {"Überprüfung der Lieferanten", "berpr-fung-der-lieferanten"},  // accented letters separate
        {"\xE2\x84\xAA" "elvin", "kelvin"},                         // U+212A lower-cases to k
        {"\xC4\xB0nce", "i-nce"},                                   // U+0130 lower-cases to i + U+0307
        {"¿?", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(titleSlug(c.title), c.slug) << c.title;
}

TEST(CsvFileName, IsToolIdSlugAndExtension) {
    EXPECT_EQ(csvFileName(table({}, {})), "corvanel-vendors-with-issues.csv");
    // A title with no usable characters gives an empty slug, and the hyphen after the tool id
    // remains.
    IssueTable untitled = table({}, {});
    untitled.title = "***";
    EXPECT_EQ(csvFileName(untitled), "corvanel-.csv");
    EXPECT_EQ(csvSavedMessage(table({}, {})), "Vendors with issues saved.");
}

} // namespace
} // namespace corvanel::outputs
