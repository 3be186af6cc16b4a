// The outputs opened by the programs people really use: the saved report in headless Chromium
// (DOM, PDF and a screenshot) and the exported CSV in headless LibreOffice Calc. Each check is skipped
// with a message when its program is missing; scripts/apt/outputs.txt installs them.
#include "outputs/outputs.hpp"
#include "run_tool.hpp"
#include "support.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace corvanel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Screenshots and PDFs are kept here after the run, for a person to look at.
const fs::path kArtifacts = CORVANEL_E2E_ARTIFACTS;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string withoutSpace(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    return s;
}

// ---- The report in Chromium -------------------------------------------------------------------

// Vendor names that would be markup, script or an attribute break-out if they were not escaped,
// plus a long unbroken text that must still fit on the printed page.
const std::vector<std::string> kHostileNames = {
    "<script>document.body.appendChild(document.createElement('mark'))</script>",
    "<img src=x onerror=\"document.title='pwned'\">",
    "Say \"hi\" / it's <b>bold</b> & co",
    "</td></tr></table><h1>Injected</h1>",
    // (letters and digits only: a browser may break a line after "/" or "-" by itself)
    "AT611904300234573201DE89370400440532013000GB29NWBK60161331926819FR1420041010050500013M02606NL91ABNA0417164300",
};

std::string hostileVendorsCsv() {
    std::string csv = "Name,Tax ID,Bank account,Email\n";
    for (size_t i = 0; i < kHostileNames.size(); ++i) {
        std::string quoted = "\"";
        for (char c : kHostileNames[i]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        csv += quoted + "\",," + (i < 2 ? "DE01" : "DE0" + std::to_string(i + 2)) + ",v" + std::to_string(i) +
               "@gmail.com\n";
    }
    return csv;
}

class ReportInChromium : public ::testing::Test {
protected:
    void SetUp() override {
        auto found = testing::findProgram({"chromium", "chromium-browser", "google-chrome"});
        if (!found) GTEST_SKIP() << "Chromium is not installed (scripts/apt/outputs.txt installs it)";
        chromium_ = *found;
        fs::create_directories(kArtifacts);
        // The report is saved by the command-line program, as a scheduled check would.
        const std::string vendors = dir_.file("vendors.csv", hostileVendorsCsv());
        // One report per test: ctest runs these side by side.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        report_ = kArtifacts / (name + ".html");
        const auto run = testing::runTool({CORVANEL_CLI, "audit", vendors, "--report", report_.string()},
                                          dir_.path("cli.out"), dir_.path("cli.err"), 60s);
        ASSERT_EQ(run.exitCode, 0) << testing::readFile(dir_.path("cli.err"));
    }

    // One headless Chromium run on the saved report with a fresh profile; returns its stdout.
    std::string chromium(const std::vector<std::string>& mode) {
        const std::string profile = dir_.path("profile-" + std::to_string(runs_++));
        fs::create_directories(profile);
        std::vector<std::string> argv = {chromium_, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                                         "--no-first-run", "--disable-background-networking",
                                         "--disable-component-update", "--disable-sync",
                                         "--user-data-dir=" + profile};
        argv.insert(argv.end(), mode.begin(), mode.end());
        argv.push_back("file://" + report_.string());
        const auto run = testing::runTool(argv, dir_.path("chromium.out"), dir_.path("chromium.err"), 120s);
        EXPECT_FALSE(run.timedOut) << "Chromium did not finish within 120 s";
        EXPECT_EQ(run.exitCode, 0) << testing::readFile(dir_.path("chromium.err"));
        return testing::readFile(dir_.path("chromium.out"));
    }

    testing::TempDir dir_;
    std::string chromium_;
    fs::path report_;
    int runs_ = 0;
};

TEST_F(ReportInChromium, HostileCellsStayTextAndNoScriptRuns) {
    const std::string dom = chromium({"--dump-dom"});
    ASSERT_NE(dom.find("</html>"), std::string::npos) << "no DOM dumped";
    // What the injected script or handler would have left behind, and markup from the data.
    EXPECT_EQ(testing::occurrences(dom, "<script"), 0u);
    EXPECT_EQ(testing::occurrences(dom, "<mark"), 0u);
    EXPECT_EQ(testing::occurrences(dom, "<img"), 0u);
    EXPECT_EQ(testing::occurrences(dom, "<b>bold"), 0u);
    EXPECT_EQ(testing::occurrences(dom, "<h1>"), 1u);
    EXPECT_NE(dom.find("<title>Corvanel report</title>"), std::string::npos);
    // The data is there as text (the serialiser escapes only < > & in text).
    EXPECT_NE(dom.find("&lt;script&gt;document.body.appendChild(document.createElement('mark'))&lt;/script&gt;"),
              std::string::npos);
    EXPECT_NE(dom.find("Say \"hi\" / it's &lt;b&gt;bold&lt;/b&gt; &amp; co"), std::string::npos);
    EXPECT_NE(dom.find("&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;h1&gt;Injected&lt;/h1&gt;"), std::string::npos);
}

TEST_F(ReportInChromium, PrintedPdfShowsEveryCellWhole) {
    const fs::path pdf = fs::path(report_).replace_extension(".pdf");
    fs::remove(pdf);
    chromium({"--print-to-pdf=" + pdf.string(), "--no-pdf-header-footer"});
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(testing::readFile(pdf).substr(0, 5), "%PDF-");
    auto pdftotext = testing::findProgram({"pdftotext"});
    if (!pdftotext) GTEST_SKIP() << "pdftotext is not installed (poppler-utils, in scripts/apt/outputs.txt)";
    const auto run = testing::runTool({*pdftotext, pdf.string(), "-"}, dir_.path("pdf.txt"), dir_.path("pdf.err"), 60s);
    ASSERT_EQ(run.exitCode, 0) << testing::readFile(dir_.path("pdf.err"));
    // Text that falls off the page is not in the PDF's text; lines may wrap anywhere in a long cell.
    const std::string text = withoutSpace(testing::readFile(dir_.path("pdf.txt")));
    for (const auto& name : kHostileNames) EXPECT_NE(text.find(withoutSpace(name)), std::string::npos) << name;
    EXPECT_NE(text.find("Personalemaildomain"), std::string::npos);  // the last column of the issue table
    EXPECT_NE(text.find("MadewithCorvanelbykelmora"), std::string::npos);
}

TEST_F(ReportInChromium, ScreenshotIsAPicture) {
    const fs::path png = fs::path(report_).replace_extension(".png");
    fs::remove(png);
    chromium({"--screenshot=" + png.string(), "--window-size=1200,1000", "--hide-scrollbars"});
    ASSERT_TRUE(fs::exists(png));
    EXPECT_EQ(testing::readFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_GT(fs::file_size(png), 20000u);  // a blank page compresses to a few kilobytes
}

// ---- Translated reports in Chromium -----------------------------------------------------------

// The text of a PDF as pdftotext gives it, without spaces and without the directional marks it adds
// around right-to-left runs.
std::string pdfText(const fs::path& pdf, const testing::TempDir& dir) {
    auto pdftotext = testing::findProgram({"pdftotext"});
    if (!pdftotext) return {};
    const auto run = testing::runTool({*pdftotext, pdf.string(), "-"}, dir.path("pdf.txt"), dir.path("pdf.err"), 60s);
    EXPECT_EQ(run.exitCode, 0) << testing::readFile(dir.path("pdf.err"));
    std::string text = withoutSpace(testing::readFile(dir.path("pdf.txt")));
    for (std::string_view mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u200E", "\u200F"})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, mark.size());
    return text;
}

struct LanguageCase {
    const char* code;
    std::vector<std::string> expected;  // texts the printed page must hold (no spaces)
};

class TranslatedReportInChromium : public ::testing::TestWithParam<LanguageCase> {};

// The sample audit's report in German, Japanese and Arabic, printed to PDF by Chromium: the
// language's texts are on the page, no English is left but the vendor data, and every vendor name
// reads whole and in order inside right-to-left text. The PDF and a screenshot stay in the artifacts.
TEST_P(TranslatedReportInChromium, PrintsTheLanguageWithNamesWhole) {
    const LanguageCase& c = GetParam();
    auto chromium = testing::findProgram({"chromium", "chromium-browser", "google-chrome"});
    if (!chromium) GTEST_SKIP() << "Chromium is not installed (scripts/apt/outputs.txt installs it)";
    testing::TempDir dir;
    fs::create_directories(kArtifacts);
    const fs::path report = kArtifacts / ("sample-report-" + std::string(c.code) + ".html");
    const auto cli = testing::runTool({CORVANEL_CLI, "audit", "--sample", "--lang", c.code, "--report", report.string()},
                                      dir.path("cli.out"), dir.path("cli.err"), 60s);
    ASSERT_EQ(cli.exitCode, 0) << testing::readFile(dir.path("cli.err"));
    const fs::path pdf = fs::path(report).replace_extension(".pdf"), png = fs::path(report).replace_extension(".png");
    fs::remove(pdf);
    fs::remove(png);
    for (const std::string& mode : {"--print-to-pdf=" + pdf.string(), "--screenshot=" + png.string()}) {
        const std::string profile = dir.path("profile-" + std::to_string(mode.size()));
        fs::create_directories(profile);
        const auto run = testing::runTool({*chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                           "--disable-background-networking", "--disable-component-update",
                                           "--user-data-dir=" + profile, "--no-pdf-header-footer",
                                           "--window-size=1200,1000", "--hide-scrollbars", mode, "file://" + report.string()},
                                          dir.path("chromium.out"), dir.path("chromium.err"), 120s);
        ASSERT_EQ(run.exitCode, 0) << testing::readFile(dir.path("chromium.err"));
    }
    ASSERT_TRUE(fs::exists(png));
    ASSERT_EQ(testing::readFile(pdf).substr(0, 5), "%PDF-");
    const std::string text = pdfText(pdf, dir);
    if (text.empty()) GTEST_SKIP() << "pdftotext is not installed (poppler-utils, in scripts/apt/outputs.txt)";
    for (const auto& expected : c.expected) EXPECT_NE(text.find(expected), std::string::npos) << c.code << ": " << expected;
    for (std::string_view english : {"Shares", "vendors", "Findings", "Severity", "Generated", "Madewith", "similar"})
        EXPECT_EQ(text.find(english), std::string::npos) << c.code << ": " << english;
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedReportInChromium,
    ::testing::Values(
        LanguageCase{"de",
                     {"LieferantenmitAuff\u00E4lligkeiten(4)", "4von6Lieferantenerfordern", "OhneAuff\u00E4lligkeiten",
                      "GleicheSteuernummerwieV-003BrightLineTrading", "V-005OkaforAdvisoryConsultingstimmtmit"}},
        LanguageCase{"ja",
                     {"\u691C\u51FA\u4E8B\u9805(8)", "\u3068\u7D0D\u7A0E\u8005\u756A\u53F7\u304C\u540C\u3058", "V-001BrightlineTradingInc",
                      "\u91CD\u5927\u5EA6"}},
        // pdftotext writes right-to-left lines in visual order: the list of two vendors reads from
        // the right, each name whole and left to right.
        LanguageCase{"ar",
                     {"\u0627\u0644\u0645\u0648\u0631\u062F\u0648\u0646", "V-003BrightLineTrading\u00B7V-001BrightlineTradingInc",
                      "E-10MarcusOkafor"}}),
    [](const auto& info) { return std::string(info.param.code); });

// ---- The CSV in LibreOffice Calc --------------------------------------------------------------

// A cell's text as Calc stores it in flat ODF: paragraphs joined by LF, <text:s/> runs of spaces,
// <text:tab/> and <text:line-break/>.
void appendOdfText(const pugi::xml_node& node, std::string& out) {
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_pcdata) {
            out += child.value();
        } else if (std::string_view(child.name()) == "text:s") {
            out.append(std::max(1, child.attribute("text:c").as_int(1)), ' ');
        } else if (std::string_view(child.name()) == "text:tab") {
            out += '\t';
        } else if (std::string_view(child.name()) == "text:line-break") {
            out += '\n';
        } else {
            appendOdfText(child, out);
        }
    }
}

struct SheetCell {
    std::string text;
    std::string valueType;
    bool formula = false;
};

std::vector<std::vector<SheetCell>> readFlatOds(const fs::path& path) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    std::vector<std::vector<SheetCell>> rows;
    const auto table = doc.select_node("//table:table").node();
    for (const auto& row : table.children("table:table-row")) {
        rows.emplace_back();
        for (const auto& cell : row.children("table:table-cell")) {
            SheetCell c;
            c.valueType = cell.attribute("office:value-type").value();
            c.formula = !cell.attribute("table:formula").empty();
            bool first = true;
            for (const auto& p : cell.children("text:p")) {
                if (!first) c.text += '\n';
                first = false;
                appendOdfText(p, c.text);
            }
            const int repeat = std::max(1, cell.attribute("table:number-columns-repeated").as_int(1));
            for (int i = 0; i < repeat; ++i) rows.back().push_back(c);
        }
        while (!rows.back().empty() && rows.back().back().text.empty() && rows.back().back().valueType.empty())
            rows.back().pop_back();  // trailing empty cells
    }
    return rows;
}

// A spreadsheet cell keeps line breaks as LF.
std::string asSpreadsheetLines(std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

TEST(CsvInLibreOffice, NoFormulaIsEvaluatedAndEveryCellSurvives) {
    auto soffice = testing::findProgram({"soffice", "libreoffice"});
    if (!soffice) GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc, in scripts/apt/outputs.txt)";
    testing::TempDir dir;
    fs::create_directories(kArtifacts);

    IssueTable table{"Vendors with issues", {"=Vendor", "Issues", "@Details"}, {}, {}};
    const std::vector<std::string> cells = {
        "=1+1", "=HYPERLINK(\"https://x.example\",\"click\")", "+2", "-3", "@SUM(1,2)", "\t=1+1", "\r=1+1",
        "=1+1,with comma", "=cmd|' /C calc'!A0", "a = 1 + 1", "plain", "  spaced  ", "-", "=",
        "Müller ≈ Straße", "two\nlines", "\"=1+1\"", "12.5", "",
    };
    for (size_t i = 0; i < cells.size(); i += 3) {
        std::vector<std::string> row;
        for (size_t j = i; j < i + 3; ++j) row.push_back(j < cells.size() ? cells[j] : "x");
        table.rows.push_back(row);
    }
    table.rowSeverities.resize(table.rows.size());
    writeFile(dir.path() / "guarded.csv", outputs::csvFromTable(table));
    writeFile(dir.path() / "unguarded.csv", "A,B\r\n=1+1,plain\r\n");  // shows Calc would evaluate one

    // Comma, double quote, UTF-8, from line 1, and "evaluate formulas" on: the most formula-eager import.
    const std::string profile = "file://" + dir.path("profile");
    const auto run = testing::runTool(
        {*soffice, "--headless", "--norestore", "-env:UserInstallation=" + profile,
         "--infilter=CSV:44,34,76,1,,1033,false,false,false,false,false,-1,true", "--convert-to", "fods", "--outdir",
         kArtifacts.string(), dir.path("guarded.csv"), dir.path("unguarded.csv")},
        dir.path("soffice.out"), dir.path("soffice.err"), 240s);
    ASSERT_FALSE(run.timedOut) << "LibreOffice did not finish within 240 s";
    ASSERT_EQ(run.exitCode, 0) << testing::readFile(dir.path("soffice.err"));

    const auto control = readFlatOds(kArtifacts / "unguarded.fods");
    ASSERT_EQ(control.size(), 2u);
    ASSERT_TRUE(control[1][0].formula) << "Calc did not evaluate an unguarded formula: the check below proves nothing";

    const auto sheet = readFlatOds(kArtifacts / "guarded.fods");
    std::vector<std::vector<std::string>> records = {table.columns};
    records.insert(records.end(), table.rows.begin(), table.rows.end());
    ASSERT_EQ(sheet.size(), records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        for (size_t c = 0; c < records[r].size(); ++c) {
            const std::string& original = records[r][c];
            const SheetCell cell = c < sheet[r].size() ? sheet[r][c] : SheetCell{};
            EXPECT_FALSE(cell.formula) << original;
            // The guard's apostrophe stays visible in front of the text; nothing else changes.
            const bool guarded = !original.empty() && std::string_view("=+-@\t\r").find(original[0]) != std::string_view::npos;
            const std::string expected = asSpreadsheetLines((guarded ? "'" : "") + original);
            if (original == "12.5") {
                EXPECT_EQ(cell.valueType, "float");  // plain numbers stay numbers
            } else if (!original.empty()) {
                EXPECT_EQ(cell.valueType, "string") << original;
            }
            EXPECT_EQ(cell.text, expected) << "row " << r << " column " << c;
        }
    }
}

} // namespace
} // namespace corvanel
