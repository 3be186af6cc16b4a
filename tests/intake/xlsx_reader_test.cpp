/*
 * Builds small workbooks in memory and checks what the XLSX reader makes of them, from single
 * cells to finished tables. Tests change a map of part names to XML, helpers zip it, and the
 * records, the table or the failure message are compared. Other tests call the streaming and the
 * tree readers directly on the same XML, because a streaming reader may decline a shape but must
 * agree with the tree on what it accepts. Tests near the end cover size: long part lists, rows
 * that reach the last column, and the caps on rows and cells.
 */
#include "intake/xlsx_reader.hpp"

#include "deflate_writer.hpp"
#include "intake/file_intake.hpp"
#include "intake/sheet_reader.hpp"
#include "intake/style_reader.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace corvanel::intake;
using namespace corvanel::testing;
using Records = std::vector<std::vector<std::string>>;

namespace {

// Two sheets, in the order that choosing by number relies on. "Vendors" comes first and is the one
// read when no sheet is asked for.
constexpr const char* kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr/><sheets><sheet name="Vendors" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/></sheets></workbook>)";
// Lists rId2 before rId1 on purpose of the lookup: taking the first entry instead of matching the
// id would lead "Vendors" to sheet2.xml.
constexpr const char* kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId2" Target="worksheets/sheet2.xml"/><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
// A cell's s attribute is an index into cellXfs, counted from 0. Indexes 1, 2 and 5 are dates: the
// built-in format 14, a custom yyyy-mm-dd, and [h]:mm. Index 3 is not, because the letters of
// "Day" are quoted text in its format, and index 4 names no format at all.
constexpr const char* kStyles =
    R"(<styleSheet><numFmts count="3"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/><numFmt numFmtId="165" formatCode="&quot;Day&quot; 0"/><numFmt numFmtId="166" formatCode="[h]:mm"/></numFmts><cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf/><xf numFmtId="166"/></cellXfs></styleSheet>)";

// Puts the row XML in as it stands, without escaping or checking, so a test can pass malformed or
// unusual markup.
std::string sheet(const std::string& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// The position in the list is the index that cells refer to. Items are not escaped, so a text with
// & or < must be passed as entities.
std::string sharedStrings(const std::vector<std::string>& items) {
    std::string s = "<sst>";
    for (const auto& i : items) s += "<si><t>" + i + "</t></si>";
    return s + "</sst>";
}

using Parts = std::map<std::string, std::string>;

// A complete workbook around the given rows. Its shared strings have the indexes 0 to 4. The
// second sheet is named in the workbook but has no part here, so a test that reads "Other" must
// add xl/worksheets/sheet2.xml first.
Parts defaultParts(const std::string& rows) {
    return {{"xl/workbook.xml", kWorkbook},
            {"xl/_rels/workbook.xml.rels", kRels},
            {"xl/styles.xml", kStyles},
            {"xl/sharedStrings.xml", sharedStrings({"zero", "one", "two", "three", "four"})},
            {"xl/worksheets/sheet1.xml", sheet(rows)}};
}

std::string zip(const Parts& parts) {
    std::vector<ZipItem> items;
    for (const auto& [name, content] : parts) items.push_back(deflated(name, content));
    return buildZip(items).archive;
}

// Zips the parts and reads one sheet; an empty sheet name means the first one. The result is the
// raw records, with the header still among them as record 0.
XlsxRecords read(const Parts& parts, std::string_view sheet = {}) {
    return readXlsxRecords(std::make_shared<const std::string>(zip(parts)), sheet);
}

// Gives the reader's message, or "read" when nothing was thrown. Tables of failures can thus also
// hold a case that must succeed, by expecting "read".
std::string failure(const Parts& parts, std::string_view sheet = {}) {
    try {
        read(parts, sheet);
    } catch (const TableReadError& e) {
        return e.what();
    }
    return "read";
}

} // namespace

TEST(XlsxReader, CellValues) {
    struct Case {
        const char* name;
        std::string rows;
        // One inner list per record. Columns skipped in the XML appear as empty strings, while
        // rows without any visible text appear not at all.
        Records expected;
    };
    // In the shared string case only " 4 " is trimmed to a usable index; 5, -1, x and a missing
    // value give empty cells. In the date case 45000 becomes 2023-03-15 and the .75 of a day is
    // dropped, style 9 does not exist and leaves the number alone, and a shared string or plain
    // text under a date style stays text. A nested row's cells count for the outer row and again
    // for the inner one.
    const Case cases[] = {
        {"sparse cells", R"(<row><c r="B1" t="inlineStr"><is><t>b</t></is></c><c r="D1"><v>4</v></c></row>)", {{"", "b", "", "4"}}},
        {"cells without references follow on", R"(<row><c><v>1</v></c><c><v>2</v></c><c r="E1"><v>5</v></c><c><v>6</v></c></row>)",
         {{"1", "2", "", "", "5", "6"}}},
        {"beyond XFD ignored", R"(<row><c r="XFD1"><v>last</v></c><c><v>gone</v></c><c r="A1"><v>a</v></c></row>)",
         {[] {
             std::vector<std::string> r(16384);
             // XFD is column 24*676 + 6*26 + 4 = 16,384, so its index is 16,383. The cell that
             // follows it has no column left and is ignored, yet the later A1 still lands at index
             // 0.
             r[0] = "a", r[16383] = "last";
             return r;
         }()}},
        {"later cell replaces", R"(<row><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)", {{"2"}}},
        {"shared strings", R"(<row><c t="s"><v>1</v></c><c t="s"><v> 4 </v></c><c t="s"><v>5</v></c><c t="s"><v>-1</v></c><c t="s"><v>x</v></c><c t="s"/><c><v>z</v></c></row>)",
         {{"one", "four", "", "", "", "", "z"}}},
        {"booleans and errors", R"(<row><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="b"/><c t="e"><v>#N/A</v></c><c><v>x</v></c></row>)",
         {{"TRUE", "FALSE", "FALSE", "", "x"}}},
        {"numbers as written", R"(<row><c><v>2.5</v></c><c t="n"><v>1E-3</v></c><c t="str"><v>f(x)</v></c><c t="d"><v>2020</v></c></row>)",
         {{"2.5", "1E-3", "f(x)", "2020"}}},
        {"date styles", R"(<row><c s="1"><v>45000</v></c><c s="2"><v>45000.75</v></c><c s="3"><v>45000</v></c><c s="4"><v>45000</v></c><c s="5"><v>1</v></c><c s="0"><v>45000</v></c><c s="9"><v>45000</v></c><c s="1" t="s"><v>0</v></c><c s="1"><v>text</v></c></row>)",
         {{"2023-03-15", "2023-03-15", "45000", "45000", "1899-12-31", "45000", "45000", "zero", "text"}}},
        {"inline rich text", R"(<row><c t="inlineStr"><is><r><t>Ac</t></r><r><t xml:space="preserve"> me</t></r></is></c></row>)", {{"Ac me"}}},
        {"blank rows dropped, no gap", R"(<row><c><v>1</v></c></row><row/><row><c t="inlineStr"><is><t>  </t></is></c></row><row r="9"><c><v>2</v></c></row>)",
         {{"1"}, {"2"}}},
        {"entities and character references", R"(<row><c t="inlineStr"><is><t>A &amp; B &lt;&#233;&#x4E2D;&gt;</t></is></c></row>)", {{"A & B <é中>"}}},
        {"comment inside a value", R"(<row><c><v>12<!-- note -->3</v></c></row>)", {{"123"}}},
        {"CDATA", R"(<row><c t="inlineStr"><is><t><![CDATA[<b>]]></t></is></c></row>)", {{"<b>"}}},
        {"prefixed names", R"(<x:row xmlns:x="urn:x"><x:c><x:v>7</x:v></x:c></x:row>)", {{"7"}}},
        {"line ends", "<row><c t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c></row>", {{"a\nb\nc"}}},
        {"nested rows count twice", R"(<row><c><v>1</v></c><row><c><v>2</v></c></row></row>)", {{"1", "2"}, {"2"}}},
        {"first v only", R"(<row><c><v>1</v><v>2</v></c></row>)", {{"1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(records(read(defaultParts(c.rows)).records), c.expected);
    }
}

TEST(XlsxReader, DataRecordsAreCutToTheHeaderWidth) {
    // A far-right cell costs no run of empty cells, yet the record still counts as a row.
    const XlsxRecords book = read(defaultParts(
        R"(<row><c><v>h1</v></c><c><v>h2</v></c></row><row><c r="XFD2"><v>far</v></c></row><row><c r="B3"><v>b</v></c><c r="XFD3"><v>far</v></c></row>)"));
    // The header is two cells wide. Row 2 has nothing within that width, so its far value is
    // stored right after two empty cells instead of after 16,383. Row 3 already has "b" within the
    // width, and its far value is dropped.
    EXPECT_EQ(records(book.records), (Records{{"h1", "h2"}, {"", "", "far"}, {"", "b"}}));
    // The table cuts the third cell off but keeps the row. Had the reader dropped the far value
    // itself, row 2 would have looked blank and vanished.
    EXPECT_EQ(rows(buildTable(book.records, "f.xlsx", std::nullopt)), (Records{{"", ""}, {"", "b"}}));
}

TEST(XlsxReader, SharedStringsJoinRichAndPhoneticRuns) {
    Parts parts = defaultParts(R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>)");
    parts["xl/sharedStrings.xml"] =
        R"(<sst><si><r><rPr><b/></rPr><t>Ab</t></r><r><t xml:space="preserve"> </t></r><r><t>c</t></r><rPh><t>ph</t></rPh></si><si><t>x &amp; y</t></si></sst>)";
    // The text of all t elements in an item is joined in document order, "Ab" + " " + "c" + "ph",
    // so the phonetic run counts too. The single space survives as a run of its own.
    EXPECT_EQ(records(read(parts).records), (Records{{"Ab cph", "x & y"}}));
}

TEST(XlsxReader, OneSharedStringIsNotCopiedPerCell) {
    Parts parts = defaultParts(R"(<row><c t="s"><v>2</v></c><c t="s"><v>2</v></c></row><row><c t="s"><v>2</v></c></row>)");
    const XlsxRecords book = read(parts);
    ASSERT_EQ(book.records.size(), 2u);
    // Compares addresses, not text: equal pointers mean that the cells view the same characters.
    // Equal strings would also pass if every cell had a copy.
    EXPECT_EQ(book.records[0][0].data(), book.records[0][1].data());
    EXPECT_EQ(book.records[0][0].data(), book.records[1][0].data());
}

TEST(XlsxReader, WorksheetChoice) {
    const std::string rows = R"(<row><c><v>one</v></c></row>)";
    // Differs from sheet1.xml in its only cell. Since sheet1.xml stays in the package, reading
    // "three" shows that the relationship was followed and not the fallback.
    const std::string other = sheet(R"(<row><c><v>three</v></c></row>)");
    struct Case {
        const char* name;
        std::function<void(Parts&)> change;
        // Empty when the read must fail.
        std::string sheetName;
        std::string firstCell;  // or the failure message
    };
    const Case cases[] = {
        {"through the relationship", [](Parts&) {}, "Vendors", "one"},
        {"no relationships part", [](Parts& p) { p.erase("xl/_rels/workbook.xml.rels"); }, "Vendors", "one"},
        {"absolute target",
         [&](Parts& p) {
             // A leading slash makes the target count from the package root; without it the path
             // is relative to xl/.
             p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId1" Target="/xl/worksheets/sheet3.xml"/></Relationships>)";
             p["xl/worksheets/sheet3.xml"] = other;
         },
         "Vendors", "three"},
        {"relative target climbing out of xl",
         [&](Parts& p) {
             // Starting in xl/, ".." leads to the root and "." changes nothing, so this resolves
             // to xl/worksheets/sheet3.xml. ZIP entries are found by that plain name, so the dots
             // must be resolved before the lookup.
             p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId1" Target="../xl/worksheets/./sheet3.xml"/></Relationships>)";
             p["xl/worksheets/sheet3.xml"] = other;
         },
         "Vendors", "three"},
        {"unknown id falls back to sheet1",
         [](Parts& p) { p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId9" Target="x.xml"/></Relationships>)"; },
         "Vendors", "one"},
        {"empty target falls back to sheet1",
         [](Parts& p) { p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId1" Target=""/></Relationships>)"; },
         "Vendors", "one"},
        {"unnamed sheet without id",
         [](Parts& p) { p["xl/workbook.xml"] = R"(<workbook><sheets><sheet/></sheets></workbook>)"; }, "Sheet1", "one"},
        {"id found by its local name",
         [&](Parts& p) {
             // The prefix is not the usual r and is not declared either; the part of the attribute
             // name after the colon has to be enough.
             p["xl/workbook.xml"] = R"(<workbook><sheets><sheet name="S" relationships:id="rId5"/></sheets></workbook>)";
             p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId5" Target="worksheets/sheet3.xml"/></Relationships>)";
             p["xl/worksheets/sheet3.xml"] = other;
         },
         "S", "three"},
        {"missing worksheet named",
         [](Parts& p) { p["xl/_rels/workbook.xml.rels"] = R"(<Relationships><Relationship Id="rId1" Target="worksheets/gone.xml"/></Relationships>)"; },
         "", "The XLSX file is missing xl/worksheets/gone.xml."},
        {"missing sheet1 without relationships",
         [](Parts& p) {
             // Without relationships the reader falls back to sheet1.xml. With that part gone too,
             // the message must name the fallback path.
             p.erase("xl/_rels/workbook.xml.rels");
             p.erase("xl/worksheets/sheet1.xml");
         },
         "", "The XLSX file is missing xl/worksheets/sheet1.xml."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy, so parts erased or replaced by one case are back for
        // the next.
        Parts parts = defaultParts(rows);
        c.change(parts);
        if (c.sheetName.empty()) {
            EXPECT_EQ(failure(parts), c.firstCell);
            continue;
        }
        const XlsxRecords book = read(parts);
        EXPECT_EQ(book.sheetName, c.sheetName);
        // Stops the test before the index below would reach into an empty list.
        ASSERT_EQ(book.records.size(), 1u);
        EXPECT_EQ(book.records[0][0], c.firstCell);
    }
}

// A sheet is matched by exact name first, then as a number counted from 1. "other" therefore fails
// beside "Other", and 0 is out of range like 3. The number with twenty nines does not fit in 64
// bits and must be reported as it was typed, not wrapped round to some existing sheet. The message
// quotes a name but not a number, and lists the sheets to choose from.
TEST(XlsxReader, SheetChosenByNameOrNumber) {
    Parts parts = defaultParts(R"(<row><c><v>one</v></c></row>)");
    parts["xl/worksheets/sheet2.xml"] = sheet(R"(<row><c><v>two</v></c></row>)");
    struct Case {
        std::string sheet;
        std::string sheetName;  // "" when the choice must fail with `firstCell` as the message
        std::string firstCell;
    } cases[] = {
        {"", "Vendors", "one"},
        {"Other", "Other", "two"},
        {"2", "Other", "two"},
        {"1", "Vendors", "one"},
        {"other", "", "The workbook has no sheet \"other\". Its sheets: \"Vendors\", \"Other\"."},
        {"3", "", "The workbook has no sheet 3. Its sheets: \"Vendors\", \"Other\"."},
        {"0", "", "The workbook has no sheet 0. Its sheets: \"Vendors\", \"Other\"."},
        {"99999999999999999999", "", "The workbook has no sheet 99999999999999999999. Its sheets: \"Vendors\", \"Other\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        if (c.sheetName.empty()) {
            EXPECT_EQ(failure(parts, c.sheet), c.firstCell);
            continue;
        }
        const XlsxRecords book = read(parts, c.sheet);
        EXPECT_EQ(book.sheetName, c.sheetName);
        EXPECT_EQ(book.records[0][0], c.firstCell);
    }
    // A sheet named like a number is found by its name first.
    parts["xl/workbook.xml"] = R"(<workbook><sheets><sheet name="2" r:id="rId1"/><sheet name="X" r:id="rId2"/></sheets></workbook>)";
    // As a number, 2 would mean the second sheet, X, and give "two". Getting "one" shows that the
    // name won.
    EXPECT_EQ(read(parts, "2").records[0][0], "one");
    EXPECT_EQ(read(parts, "X").records[0][0], "two");
    // No sheet at all stays the message it always was.
    parts["xl/workbook.xml"] = R"(<workbook><sheets/></workbook>)";
    // With no sheets to list, this message takes precedence over the one about the unknown name
    // "X".
    EXPECT_EQ(failure(parts, "X"), "No worksheet was found in this XLSX file.");
}

TEST(XlsxReader, Date1904) {
    // The 1904 date system starts 1,462 days later, so 45000 moves from 2023-03-15 to 2027-03-16.
    // "1" and "TRUE" switch it on, so case does not matter; "yes" is no boolean here and leaves
    // the usual dates.
    for (auto [flag, expected] : {std::pair{"1", "2027-03-16"}, {"TRUE", "2027-03-16"}, {"false", "2023-03-15"}, {"yes", "2023-03-15"}}) {
        Parts parts = defaultParts(R"(<row><c s="1"><v>45000</v></c></row>)");
        parts["xl/workbook.xml"] = std::string(R"(<workbook><workbookPr date1904=")") + flag +
                                   R"("/><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
        EXPECT_EQ(records(read(parts).records), (Records{{expected}})) << flag;
    }
}

TEST(XlsxReader, FailureMessages) {
    // The row uses neither shared strings nor styles. The cases that break those parts must fail
    // all the same, so a damaged part is reported even if no cell needs it.
    const std::string rows = R"(<row><c><v>1</v></c></row>)";
    struct Case {
        const char* name;
        std::function<void(Parts&)> change;
        const char* message;
    };
    // The worksheet cut to 60 bytes ends inside its opening tag. Declarations are refused in any
    // mix of upper and lower case, in the workbook, the strings and the worksheet alike, and with
    // a message of their own instead of the one for invalid XML.
    const Case cases[] = {
        {"workbook missing", [](Parts& p) { p.erase("xl/workbook.xml"); }, "The XLSX file is missing xl/workbook.xml."},
        {"workbook invalid", [](Parts& p) { p["xl/workbook.xml"] = "<workbook><sheets></workbook>"; },
         "The XLSX file contains invalid workbook metadata."},
        {"no sheet", [](Parts& p) { p["xl/workbook.xml"] = "<workbook><sheets/></workbook>"; },
         "No worksheet was found in this XLSX file."},
        {"relationships invalid", [](Parts& p) { p["xl/_rels/workbook.xml.rels"] = "<Relationships"; },
         "The XLSX file contains invalid workbook relationships."},
        {"shared strings invalid", [](Parts& p) { p["xl/sharedStrings.xml"] = "<sst><si><t>a</si></sst>"; },
         "The XLSX file contains invalid shared strings."},
        {"styles invalid", [](Parts& p) { p["xl/styles.xml"] = "<styleSheet><cellXfs></styleSheet>"; },
         "The XLSX file contains invalid styles."},
        {"worksheet invalid", [](Parts& p) { p["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row></sheetData></worksheet>"; },
         "The XLSX file contains invalid first worksheet."},
        {"worksheet cut short", [](Parts& p) { p["xl/worksheets/sheet1.xml"].resize(60); },
         "The XLSX file contains invalid first worksheet."},
        {"empty worksheet", [](Parts& p) { p["xl/worksheets/sheet1.xml"] = ""; },
         "The XLSX file contains invalid first worksheet."},
        {"lower-case doctype in the worksheet",
         [](Parts& p) { p["xl/worksheets/sheet1.xml"] = "<!doctype x>" + p["xl/worksheets/sheet1.xml"]; },
         "The XLSX file contains unsupported XML declarations."},
        {"entity declaration in shared strings",
         [](Parts& p) { p["xl/sharedStrings.xml"] = "<sst><!EnTiTy a 'b'><si><t>a</t></si></sst>"; },
         "The XLSX file contains unsupported XML declarations."},
        {"doctype in the workbook", [](Parts& p) { p["xl/workbook.xml"] = "<!DOCTYPE w [<!ENTITY e 'x'>]><workbook/>"; },
         "The XLSX file contains unsupported XML declarations."},
        {"relationships are not parsed without an id",
         [](Parts& p) {
             // The sheet has no id to look up, so the relationships part is left alone and its
             // DOCTYPE goes unnoticed. The read succeeds with sheet1.xml.
             p["xl/workbook.xml"] = "<workbook><sheets><sheet/></sheets></workbook>";
             p["xl/_rels/workbook.xml.rels"] = "<!DOCTYPE r><Relationships/>";
         },
         "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts parts = defaultParts(rows);
        c.change(parts);
        EXPECT_EQ(failure(parts), c.message);
    }
}

TEST(XlsxReader, OptionalPartsMayBeAbsent) {
    Parts parts = defaultParts(R"(<row><c t="s"><v>1</v></c><c s="1"><v>45000</v></c></row>)");
    parts.erase("xl/sharedStrings.xml");
    parts.erase("xl/styles.xml");
    // The two missing parts act like empty lists: string index 1 finds nothing and gives an empty
    // cell, and style 1 is not known as a date, so 45000 stays a number.
    EXPECT_EQ(records(read(parts).records), (Records{{"", "45000"}}));
}

TEST(XlsxReader, MalformedUtf8IsReplaced) {
    // The literal is split before b, which is a hex digit and would otherwise become part of the
    // \xFF escape.
    Parts parts = defaultParts("<row><c t=\"inlineStr\"><is><t>a\xFF" "b</t></is></c></row>");
    // The byte 0xFF cannot occur in UTF-8 and turns into U+FFFD, written EF BF BD. The letters on
    // both sides stay.
    EXPECT_EQ(records(read(parts).records), (Records{{"a\xEF\xBF\xBD" "b"}}));
    // A byte order mark in front of the XML declaration must be skipped, or the part would not
    // parse.
    parts["xl/worksheets/sheet1.xml"] = "\xEF\xBB\xBF" + sheet("<row><c><v>bom</v></c></row>");
    EXPECT_EQ(records(read(parts).records), (Records{{"bom"}}));
}

// The streaming reader either declines or reads exactly what the document tree reads.
TEST(SheetReaders, StreamingAgreesWithTheTree) {
    SheetContext context;
    // Small on purpose of the rows below: string indexes 0 and 1 exist and 9999999999 does not,
    // and of the styles only index 1 is a date.
    context.sharedStrings = {"s0", "s1"};
    context.dateStyles = {false, true};
    const std::string rows[] = {
        R"(<row><c r="C1" s="1"><v>45000</v></c><c t="s"><v>1</v></c></row>)",
        R"(<row><c><v>1</v></c></row><!-- c --><row><c t="inlineStr"><is><t>a</t><t>b</t></is></c></row>)",
        R"(<row><c><v>a&amp;b&#65;</v></c></row>)",
        R"(<row><c><v>&nbsp;</v></c></row>)",
        R"(<row><c><v><![CDATA[x]]></v></c></row>)",
        R"(<row><c><v>1<b>2</b></v></c></row>)",
        R"(<row><c><c><v>1</v></c></c></row>)",
        R"(<row><c r="A&#49;"><v>1</v></c></row>)",
        R"(<row><c   r = "B1"><v>1</v></c></row>)",
        R"(<row><c r='B1'><v>1</v><v>2</v><is><t>in</t></is></c></row>)",
        R"(<row><c r="B1"/><c><v>x</v></c></row>)",
        "<row><c><v>a\r\nb</v></c></row>",
        R"(<row><c><v>&#0;</v></c></row>)",
        // Cells of the usual shapes, read in one step, and near misses that take the token loop.
        R"(<row><c r="B1" t="s" t="n"><v>1</v></c><c r="D1" s="1" t="n"><v>45000</v></c><c r="E1" t="b"/></row>)",
        R"(<row><c r="A1" ><v>1</v></c><c r="b1"><v>2</v></c><c r="C1"><v>3</v> </c><c r="D1" t=""></c></row>)",
        R"(<row><c r="A1" t="s"><v xml:space="preserve"> 1 </v></c><c r="B1" t="s"><v>0001</v></c><c r="C1" t="s"><v>+1</v></c></row>)",
        R"(<row><c r="A1" t="s"><v>9999999999</v></c><c r="B1" t="inlineStr"><is><t xml:space="preserve"> x </t></is></c></row>)",
        R"(<row><c r="XFD1"><v>a&amp;b</v></c><c r="XFE1"><v>past the last column</v></c><c r="A2"><v>back</v></c></row>)",
        R"(<row><c r="A1"><v>1</v></c></row><c r="B1"><v>outside a row</v></c><row><c r="A1"/></row>)",
        R"(<row/><row><c r="C3"><v>&#x20AC; &lt;</v></c><c r="A3"><v>before</v></c></row>)",
    };
    for (const std::string& r : rows) {
        SCOPED_TRACE(r);
        const std::string text = sheet(r);
        RecordList fast;
        // Whether a shape is accepted is not asserted, so the streaming reader may learn or give
        // up shapes without a change here. What it may not do is accept a shape and read it
        // differently from the tree.
        const bool accepted = readRowsFast(text, context, fast);
        RecordList tree;
        // Runs for declined shapes too, as the tree is then the reader that has to cope with them.
        // It works on its own copy of the text.
        readRowsTree(prepareXmlText(ByteBuffer::copyOf(text)), context, tree);
        if (accepted) {
            EXPECT_EQ(records(fast), records(tree));
        }
    }
}

TEST(SheetReaders, StreamedSharedStringsAgreeWithTheTree) {
    // Covers empty items, rich and phonetic runs, prefixed names, CR LF, and items outside or in
    // place of the sst root. An empty item must keep its place in the list, because cells refer to
    // strings by index.
    const std::string parts[] = {
        R"(<sst><si><t>a</t></si><si><t></t></si><si><t>x &amp; y&#x20AC;</t></si><si/></sst>)",
        R"(<sst><si><t xml:space="preserve"> a </t></si><si><r><t>b</t></r><r><t>c</t></r></si><si> <t>d</t></si></sst>)",
        R"(<sst><si><t>a</t><rPh><t>ph</t></rPh></si><x:si><x:t>e</x:t></x:si><si><t>f</t> </si></sst>)",
        "<sst><si><t>cr\r\nlf</t></si></sst>",
        R"(<sst/><si><t>after the root</t></si>)",
        R"(<si><t>root</t></si>)",
        R"(<sst><si><t>a<b/></t></si></sst>)",
    };
    for (const std::string& part : parts) {
        SCOPED_TRACE(part);
        TextList fast, tree;
        const bool accepted = readSharedStringsFast(part, fast);
        readSharedStringsTree(prepareXmlText(ByteBuffer::copyOf(part)), tree);
        // After a refusal the fast list may hold a part of the items, so it is compared only when
        // the reader accepted.
        if (accepted) {
            EXPECT_EQ(fast, tree);
        }
    }
}

// The styles reader streams the plain shape (references in attribute values included) and reads
// exactly what the tree reads; other shapes go to the tree.
TEST(StyleReaders, StreamingAgreesWithTheTree) {
    struct Case {
        std::string part;
        // Asserted for each case, unlike in the two tests above: a plain shape that silently went
        // to the tree would fail here.
        bool streamed;
        // One flag for each xf in the first cellXfs, in document order, nested ones included.
        // Cells index this list, so an xf without a usable format still needs its false.
        std::vector<bool> flags;
    };
    // The reference &#49;4 stands for 14, a built-in date format. The id -9223372036854775808 is
    // the smallest signed 64-bit number and must still match its format, while the id "x" matches
    // none. A raw line break inside formatCode is a shape left to the tree.
    const Case cases[] = {
        {kStyles, true, {false, true, true, false, false, true}},
        {R"(<styleSheet><cellXfs><xf numFmtId="170"/></cellXfs><numFmts><numFmt numFmtId="170" formatCode="d/m"/></numFmts></styleSheet>)",
         true, {true}},  // a format after the styles that use it
        {R"(<styleSheet><cellStyleXfs><xf numFmtId="14"/></cellStyleXfs><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs><cellXfs><xf numFmtId="14"/></cellXfs></styleSheet>)",
         true, {false, true}},  // only the first cellXfs
        {R"(<styleSheet><cellXfs><xf numFmtId="14"><xf numFmtId="0"/></xf><xf/></cellXfs></styleSheet>)", true, {true, false, false}},
        {R"(<x:styleSheet xmlns:x="urn:x"><x:cellXfs><x:xf numFmtId="&#49;4"/></x:cellXfs></x:styleSheet>)", true, {true}},
        {R"(<styleSheet><numFmt formatCode="d"/><numFmt numFmtId="-9223372036854775808" formatCode="&lt;d&gt;"/><cellXfs><xf numFmtId="-9223372036854775808"/><xf numFmtId="x"/></cellXfs></styleSheet>)",
         true, {true, false}},
        {R"(<styleSheet><numFmt numFmtId="170" formatCode="&bogus;"/><cellXfs><xf numFmtId="170"/></cellXfs></styleSheet>)",
         false, {true}},  // the tree keeps an unknown reference as text, whose s shows a date
        {R"(<styleSheet><cellXfs><![CDATA[x]]><xf numFmtId="22"/></cellXfs></styleSheet>)", false, {true}},
        {R"(<styleSheet><numFmt numFmtId="170" formatCode="d
"/><cellXfs><xf numFmtId="170"/></cellXfs></styleSheet>)", false, {true}},
        {R"(<styleSheet/>)", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        std::vector<bool> fast;
        EXPECT_EQ(readDateStylesFast(c.part, fast), c.streamed);
        const std::vector<bool> tree = readDateStylesTree(prepareXmlText(ByteBuffer::copyOf(c.part)));
        EXPECT_EQ(tree, c.flags);
        if (c.streamed) EXPECT_EQ(fast, tree);
        // The combined entry point must give the same flags whichever of the two readers ends up
        // doing the work.
        EXPECT_EQ(readDateStyles(prepareXmlText(ByteBuffer::copyOf(c.part))), c.flags);
    }
}

TEST(XlsxReader, ManyEmptySharedStringsAndStylesStayCheap) {
    std::string strings = "<sst><si><t>name</t></si>", styles = "<styleSheet><cellXfs>";
    // Each empty item takes an index. With "name" at 0 and 100,000 empty items after it, "last"
    // sits at 100,001 and the list has 100,002 entries.
    for (int i = 0; i < 100'000; ++i) strings += "<si/>";
    for (int i = 0; i < 50'000; ++i) styles += R"(<xf numFmtId="14"/>)";
    strings += "<si><t>last</t></si></sst>";
    styles += "</cellXfs></styleSheet>";
    const TextList list = readSharedStrings(prepareXmlText(ByteBuffer::copyOf(strings)));
    ASSERT_EQ(list.size(), 100'002u);
    EXPECT_EQ(list[100'001], "last");
    std::vector<bool> flags;
    ASSERT_TRUE(readDateStylesFast(styles, flags));
    EXPECT_EQ(flags.size(), 50'000u);

    // Picks from both ends of the lists: strings 0 and 100001 are the first and the last, string 7
    // is one of the empty ones, and style 49999 is the last of 50,000 date styles.
    Parts parts = defaultParts(R"(<row><c t="s"><v>0</v></c><c t="s"><v>100001</v></c></row><row><c t="s"><v>7</v></c><c s="49999"><v>45000</v></c></row>)");
    parts["xl/sharedStrings.xml"] = strings;
    parts["xl/styles.xml"] = styles;
    EXPECT_EQ(records(read(parts).records), (Records{{"name", "last"}, {"", "2023-03-15"}}));
}

TEST(XlsxReader, RowsAtTheLastColumnStoreOneCellEach) {
    // Every row, header included, has one cell at XFD: a legitimate table 16,384 columns wide whose
    // records hold one view each.
    std::string r = R"(<row><c r="XFD1" t="inlineStr"><is><t>name</t></is></c></row>)";
    // Every row repeats the reference XFD2. The cell is placed by its column letters, and the rows
    // still count as 300 separate ones.
    for (int i = 0; i < 300; ++i) r += R"(<row><c r="XFD2"><v>x</v></c></row>)";
    const XlsxRecords book = read(defaultParts(r));
    ASSERT_EQ(book.records.size(), 301u);
    // The size of a record is its width with the empty cells before XFD counted in. The cells list
    // below counts what is stored: one for each of the 301 records, where full rows would take
    // about 4.9 million.
    EXPECT_EQ(book.records[1].size(), 16'384u);
    EXPECT_EQ(book.records[1][16'383], "x");
    EXPECT_EQ(book.records.cells.size(), 301u);
    const DataTable t = readTable(zip(defaultParts(r)), "xfd.xlsx");
    EXPECT_EQ(t.columnCount(), 16'384u);
    EXPECT_EQ(t.rowCount(), 300u);
    EXPECT_EQ(t.columns[16'383], "name");
    EXPECT_EQ(t.cell(299, 16'383), "x");
    // The neighbour was never stored, so reading it must give an empty string and not the value at
    // XFD.
    EXPECT_EQ(t.cell(299, 16'382), "");
}

TEST(ReadTable, ReadsWorkbooksByNameOrSignature) {
    const std::string book = zip(defaultParts(R"(<row><c><v>Name</v></c></row><row><c><v> Acme </v></c></row>)"));
    // The content decides, not the name: the same ZIP bytes are read as a workbook even under .csv
    // or .XLS, although text under an .xls name is refused.
    for (const char* name : {"v.xlsx", "V.XLSM", "v.XLS", "v.csv"}) {
        const DataTable t = readTable(book, name);
        EXPECT_EQ(t.sheetName, "Vendors") << name;
        // The first record has become the header, and the spaces around " Acme " are gone.
        EXPECT_EQ(rows(t), (Records{{"Acme"}})) << name;
    }
}

TEST(ReadTable, ReadsTheChosenSheet) {
    Parts parts = defaultParts(R"(<row><c><v>Name</v></c></row><row><c><v>Acme</v></c></row>)");
    parts["xl/worksheets/sheet2.xml"] = sheet(R"(<row><c><v>Name</v></c></row><row><c><v>Beta</v></c></row>)");
    // Text options do not concern a workbook.
    const DataTable t = readTable(zip(parts), "v.xlsx", kDefaultMaxBytes,
                                  {.delimiter = '|', .sheet = "Other", .encoding = TextEncoding::latin1});
    // The sheet option reaches the workbook reader through readTable. The default would have been
    // "Vendors" with "Acme".
    EXPECT_EQ(t.sheetName, "Other");
    EXPECT_EQ(rows(t), (Records{{"Beta"}}));
}

TEST(ReadTable, RowCapCountsTheHeader) {
    // Makes a workbook with exactly that many one-cell records, the first of which serves as the
    // header.
    auto bookOf = [](size_t records) {
        std::string r;
        for (size_t i = 0; i < records; ++i) r += "<row><c><v>" + std::to_string(i) + "</v></c></row>";
        return zip(defaultParts(r));
    };
    // Exactly 200,000 records are still allowed: one header and 199,999 data rows. One record more
    // is refused.
    EXPECT_EQ(readTable(bookOf(200000), "b.xlsx", kChosenFileMaxBytes).rowCount(), 199999u);
    try {
        readTable(bookOf(200001), "b.xlsx", kChosenFileMaxBytes);
        // Reached only if readTable returned. Without it the test would pass when nothing is
        // thrown, since the message is checked only in the handler.
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), "The file has more than 200000 rows.");
    }
}

TEST(ReadTable, AWideHeaderCannotMakeEveryRowCostly) {
    // A header cell at XFD would pad each of 1,954 one-cell rows to 16,384 cells (32,014,336).
    std::string r = R"(<row><c r="A1"><v>h</v></c><c r="XFD1"><v>z</v></c></row>)";
    // The file stores just 1,956 cells, so neither its size nor its number of rows gives the cost
    // away; it comes from rows times header width. The XFD test above, with 300 rows of that
    // width, makes about 4.9 million and is accepted.
    for (int i = 0; i < 1954; ++i) r += "<row><c><v>x</v></c></row>";
    try {
        readTable(zip(defaultParts(r)), "w.xlsx");
        ADD_FAILURE() << "no error";
    } catch (const TableReadError& e) {
        EXPECT_STREQ(e.what(), kTooManyCellsMessage);
    }
}
