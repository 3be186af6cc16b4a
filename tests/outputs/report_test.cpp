/*
 * Checks the HTML report and the small helpers around it: escaping, the date text, the suggested
 * file name and the saved notice. The tests take the shared sample result or fill an AuditResult
 * by hand, render it to one string with a fixed date, and search that string for exact markup. A
 * golden file holds the whole sample document, while the hand-made results reach cases such as no
 * findings, missing amounts and tables around the row cap. No language is set here, so the
 * expected texts are those of the default options.
 */
#include "outputs/outputs.hpp"
#include "sample_result.hpp"
#include "support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::outputs {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// The lambda copies the date because the returned options outlive this function's parameter; a
// reference would dangle by the time the report asks for the day.
ReportOptions fixedDate(std::chrono::year_month_day date = year{2025} / month{3} / day{7}) {
    ReportOptions options;
    options.today = [date] { return date; };
    return options;
}

// The ampersand is the delicate one: replaced after the others, it would turn "<" into "&amp;lt;"
// instead of "&lt;". Multi-byte characters, line breaks and tabs must pass through untouched.
TEST(HtmlEscape, ReplacesTheSixCharactersOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Plain text, 100% ok; é ≈ ·", "Plain text, 100% ok; é ≈ ·"},
        {"&", "&amp;"},
        {"\"", "&quot;"},
        {"'", "&#39;"},
        {"<", "&lt;"},
        {">", "&gt;"},
        {"/", "&#47;"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;&#47;script&gt;"},
        {"&amp;", "&amp;amp;"},  // already escaped text is escaped again: it is data
        {"a\nb\tc", "a\nb\tc"},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlEscape(c.in), c.out) << c.in;
}

// Month and day are padded to two digits but the year is not padded to four, so year 987 gives
// "987-01-09".
TEST(ReportDate, IsYearDashTwoDigitMonthDashTwoDigitDay) {
    struct Case {
        std::chrono::year_month_day date;
        std::string text;
    } cases[] = {
        {year{2025} / month{3} / day{7}, "2025-03-07"},
        {year{2025} / month{12} / day{31}, "2025-12-31"},
        {year{2026} / month{10} / day{1}, "2026-10-01"},
        {year{987} / month{1} / day{9}, "987-01-09"},
    };
    for (const auto& c : cases) EXPECT_EQ(reportDate(c.date), c.text);
}

// The value depends on the machine's clock, so only its being a real calendar date can be checked.
TEST(LocalToday, IsAValidDate) { EXPECT_TRUE(localToday().ok()); }

// The comparison is byte for byte, so a deliberate change to markup, style or wording has to be
// made in the fixture as well.
TEST(Report, SampleAuditMatchesTheGoldenDocument) {
    const std::string html = buildReportHtml(testing::sampleResult(), fixedDate());
    EXPECT_EQ(html, testing::readFixture("sample-report.html"));
}

TEST(Report, IsOneLineOfUtf8WithoutByteOrderMark) {
    const std::string html = buildReportHtml(testing::sampleResult(), fixedDate());
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_EQ(html.find_first_of("\r\n"), std::string::npos);
    // The middle dot is written as its two UTF-8 bytes. The space after \xB7 matters: a hex escape
    // takes in every hex digit that follows, so an "f" placed directly behind it would become part
    // of the number.
    EXPECT_NE(html.find("Generated 2025-03-07 \xC2\xB7 files analysed on this device"), std::string::npos);
    EXPECT_TRUE(html.ends_with("Made with Corvanel by kelmora \xC2\xB7 https://kelmora.example.com</small></p></body></html>"));
}

TEST(Report, ReadsTheClockOnceAndTakesTheFooterSiteAsIs) {
    int reads = 0;
    ReportOptions options;
    // Counting the calls shows that one report takes its day from a single reading and cannot
    // carry two dates when made around midnight.
    options.today = [&] {
        ++reads;
        return year{2024} / month{2} / day{29};
    };
    // The ampersand in the site is expected back unchanged, while the title from the same options
    // is escaped. Whatever sets the site must therefore supply text that is already fit for HTML.
    options.footerSite = "https://maker.example.org/a?b=1&c=2";
    options.title = "Audit <Q1>";
    const std::string html = buildReportHtml(testing::sampleResult(), options);
    EXPECT_EQ(reads, 1);
    EXPECT_NE(html.find("Generated 2024-02-29"), std::string::npos);
    EXPECT_NE(html.find("<title>Audit &lt;Q1&gt; report</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1>Audit &lt;Q1&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("by kelmora \xC2\xB7 https://maker.example.org/a?b=1&c=2</small>"), std::string::npos);
}

// Every text the result carries goes through the escape; nothing from the data becomes markup.
TEST(Report, EscapesEveryResultText) {
    // The text holds all six escaped characters, so leaving out one of them breaks the match with
    // the expected form.
    const std::string evil = "<img src=x onerror='alert(1)'>\"/&";
    const std::string shown = "&lt;img src=x onerror=&#39;alert(1)&#39;&gt;&quot;&#47;&amp;";
    AuditResult r;
    r.metrics = {{evil, evil, Tone::bad}};
    r.summary = evil;
    r.findings = {{Severity::low, evil, evil, evil}};
    r.tables = {{evil, {evil}, {{evil}}, {Severity::low}}};
    const std::string html = buildReportHtml(r, fixedDate());
    EXPECT_EQ(html.find("<img"), std::string::npos);
    // Nine places carry the text: two in the metric, one in the summary, three in the finding, and
    // the table's title, header and cell. A new text field in the result should be added here and
    // to this count.
    EXPECT_EQ(testing::occurrences(html, shown), 9u);
    EXPECT_NE(html.find("<div class=\"c\">" + shown + "<b>" + shown + "</b></div>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"low\">low</td><td>" + shown + "</td><td>" + shown + "</td><td>" + shown +
                        "</td></tr>"),
              std::string::npos);
}

TEST(Report, NoFindingsMeansNoFindingsSection) {
    AuditResult r;
    r.metrics = {{"Vendors", "0", Tone::neutral}};
    r.summary = "Nothing to flag.";
    r.tables = {{"Vendors with issues", {"Vendor", "Issues", "Details"}, {}, {}}};
    const std::string html = buildReportHtml(r, fixedDate());
    EXPECT_EQ(html.find("Findings"), std::string::npos);
    // One unbroken string runs from the metrics to the footer, so nothing can slip in between. A
    // table without rows still shows its heading with (0) and its header row.
    EXPECT_NE(html.find("<div class=\"m\"><div class=\"c\">Vendors<b>0</b></div></div><p>Nothing to flag.</p>"
                        "<h2>Vendors with issues (0)</h2><table><tr><th>Vendor</th><th>Issues</th><th>Details</th>"
                        "</tr></table><p><small>Made with"),
              std::string::npos);
}

TEST(Report, ListsEveryFindingWithAnEmptyCellForAMissingAmount) {
    AuditResult r;
    // The remainder cycles through the four severities, so each of them occurs many times among
    // the 350 findings.
    for (int i = 0; i < 350; ++i) r.findings.push_back({kSeverities[i % 4], "F" + std::to_string(i), "d", std::nullopt});
    r.findings.back().amount = "1,250.00";
    const std::string html = buildReportHtml(r, fixedDate());
    EXPECT_NE(html.find("<h2>Findings (350)</h2>"), std::string::npos);
    // The result has no tables, so rows that open with a class cell can only be findings.
    EXPECT_EQ(testing::occurrences(html, "<tr><td class="), 350u);
    // A missing amount still gets its cell, which keeps the columns aligned with the header.
    EXPECT_NE(html.find("<td>F0</td><td>d</td><td></td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<td>F349</td><td>d</td><td>1,250.00</td></tr>"), std::string::npos);
    for (const char* s : {"high", "medium", "low", "info"})
        EXPECT_NE(html.find(std::string("<td class=\"") + s + "\">" + s + "</td>"), std::string::npos);
}

TEST(Report, CapsEachTableAtTwoThousandRowsWithANote) {
    const std::string note = "<small>First 2,000 rows shown; export the CSV for all rows.</small>";
    // The cases sit on both sides of the cap: 2000 rows fit exactly and need no note, while 2001
    // is the first count to lose a row and gain one.
    struct Case {
        size_t rows, shown;
        bool noted;
    } cases[] = {{1999, 1999, false}, {2000, 2000, false}, {2001, 2000, true}, {4500, 2000, true}};
    for (const auto& c : cases) {
        IssueTable t{"T", {"Vendor"}, {}, {}};
        for (size_t i = 0; i < c.rows; ++i) t.rows.push_back({"row" + std::to_string(i)});
        t.rowSeverities.resize(c.rows);
        AuditResult r;
        r.tables = {t, IssueTable{"Second", {"X"}, {{"x"}}, {std::nullopt}}};
        const std::string html = buildReportHtml(r, fixedDate());
        // The heading gives the full count even when rows are cut, so 4500 rows read "T (4500)"
        // above 2000 shown.
        EXPECT_NE(html.find("<h2>T (" + std::to_string(c.rows) + ")</h2>"), std::string::npos) << c.rows;
        EXPECT_EQ(testing::occurrences(html, "<tr><td>row"), c.shown) << c.rows;
        // Rows are numbered from zero, so the first one left out carries the shown count as its
        // number: of 2001 rows, row0 to row1999 appear and row2000 must not.
        EXPECT_EQ(html.find("<td>row" + std::to_string(c.shown) + "</td>"), std::string::npos) << c.rows;
        EXPECT_EQ(testing::occurrences(html, note), c.noted ? 1u : 0u) << c.rows;
        // The note follows its own table; later tables still come out whole.
        EXPECT_NE(html.find((c.noted ? "</table>" + note : std::string("</table>")) +
                            "<h2>Second (1)</h2><table><tr><th>X</th></tr><tr><td>x</td></tr></table>"),
                  std::string::npos)
            << c.rows;
    }
}

TEST(OutputNames, SuggestedNamesAndNotices) {
    EXPECT_EQ(reportFileName(), "corvanel-report.html");
    // The notice is compared in full, so rewording it means changing this line too.
    EXPECT_EQ(kReportSavedMessage, "Report saved. Open it and print or save as PDF.");
}

} // namespace
} // namespace corvanel::outputs
