// The report and the CSV in another language: every text rendered from the result's parts through
// the catalog, numbers and the date in the language's form, inserted names isolated.
#include "audit/texts.hpp"
#include "outputs/outputs.hpp"
#include "sample_result.hpp"
#include "support.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::outputs {
namespace {

using namespace std::chrono;

// The clock is fixed to 7 March 2025, so a test can expect the date written out in its language,
// such as "7. März 2025" in German.
std::string report(const AuditResult& result, std::string_view code) {
    ReportOptions options;
    options.today = [] { return year{2025} / month{3} / day{7}; };
    options.language = l10n::Language(code);
    return buildReportHtml(result, options);
}

// Isolation is switched on by the third wording argument, which here follows the language's
// direction: off for "de", on for "ar". Both calls to sampleResult() return the same static
// object, so the table belongs to the result the wording was built from.
std::string csv(std::string_view code) {
    const l10n::Language language(code);
    const ResultWording wording(testing::sampleResult(), language, language.rightToLeft());
    return csvFromTable(wording, testing::sampleResult().tables.front());
}

// English words of the result's templates and the report's labels that must not survive translation.
constexpr std::string_view kEnglishWords[] = {"Shares ",      "looks like", "No tax ID",   "No bank account",
                                              "matches an",   "need attention", "Generated", "Findings",
                                              "Vendors with", ">high<",     "Severity",    "Made with",
                                              "Personal email", "similar)", "Same "};

// The sample has no text of its own in these words, so a hit for one of them means a label or
// template missed the catalog.
TEST(TranslatedReport, GermanHasNoEnglishLeftButTheVendorData) {
    const std::string html = report(testing::sampleResult(), "de");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html><html lang=\"de\" dir=\"ltr\"><head>")) << html.substr(0, 80);
    // The search is case sensitive and matches bare substrings, so the list holds fragments as
    // they would stand in the page. ">high<" keeps its brackets because the class attribute stays
    // class="high" in German; only the text between the tags becomes "Hoch".
    for (std::string_view english : kEnglishWords) EXPECT_EQ(html.find(english), std::string::npos) << english;
    EXPECT_NE(html.find("<title>Corvanel-Bericht</title>"), std::string::npos);
    EXPECT_NE(html.find("Erstellt am 7. M\u00E4rz 2025"), std::string::npos);
    EXPECT_NE(html.find("<p>4 von 6 Lieferanten erfordern Aufmerksamkeit"), std::string::npos);
    EXPECT_NE(html.find("<h2>Feststellungen (8)</h2>"), std::string::npos);
    // Both names in one finding get their own isolate and the dot between them stays outside. One
    // isolate around the whole cell would fail here.
    EXPECT_NE(html.find("<td class=\"high\">Hoch</td><td>2 Lieferanten mit derselben Steuernummer</td>"
                        "<td><bdi>V-001 Brightline Trading Inc</bdi> \u00B7 <bdi>V-003 Bright Line Trading</bdi></td>"),
              std::string::npos);
    // Four of the six sample vendors need attention, which leaves 2 / 6, shown as 33. The space
    // before the percent sign is the no-break U+00A0; an ordinary space would not match.
    EXPECT_NE(html.find("<div class=\"c\">Ohne Auff\u00E4lligkeiten<b>33\u00A0%</b></div>"), std::string::npos) << html;
    // Vendor cells are isolated as a whole; the count cell is a number.
    EXPECT_NE(html.find("<tr><td><bdi>V-001 Brightline Trading Inc</bdi></td><td>"), std::string::npos);
}

TEST(TranslatedReport, RightToLeftLanguagesSetTheDirectionAndIsolateEveryName) {
    for (std::string_view code : {"ar", "ur"}) {
        const std::string html = report(testing::sampleResult(), code);
        // The code becomes a std::string first because a literal and a string_view cannot be
        // joined with +.
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html><html lang=\"" + std::string(code) + "\" dir=\"rtl\">")) << code;
        EXPECT_NE(html.find("th,td{text-align:right}"), std::string::npos) << code;
        for (std::string_view english : kEnglishWords) EXPECT_EQ(html.find(english), std::string::npos) << code << english;
        // Every isolate opened is closed, and no raw isolate mark is left in the document.
        EXPECT_EQ(testing::occurrences(html, "<bdi>"), testing::occurrences(html, "</bdi>")) << code;
        // Balanced counts alone would also hold with no isolates at all, so this asks for more
        // than eight that open directly before a vendor key.
        EXPECT_GT(testing::occurrences(html, "<bdi>V-00"), 8u) << code;
        EXPECT_EQ(html.find(audit::kIsolateOpen), std::string::npos) << code;
    }
}

TEST(TranslatedReport, CountsInNotesAndHeadingsFollowTheLanguage) {
    // 2500 rows lie above the 2,000 row cap, so a single table gives both numbers: the heading
    // counts every row and the note names the cap.
    IssueTable t{"Vendors with issues", {"Vendor"}, {}, {}};
    for (size_t i = 0; i < 2500; ++i) t.rows.push_back({"row"});
    // Severities run parallel to the rows, one entry for each. The resize fills them with empty
    // optionals, meaning no severity.
    t.rowSeverities.resize(t.rows.size());
    AuditResult r;
    r.tables = {t};
    const std::string html = report(r, "de");
    EXPECT_NE(html.find("<h2>Lieferanten mit Auff\u00E4lligkeiten (2.500)</h2>"), std::string::npos);
    EXPECT_NE(html.find("<small>Erste 2.000 Zeilen angezeigt;"), std::string::npos);
    // Hindi groups these digits with a comma, so a separator fixed to the German point would fail
    // here.
    EXPECT_NE(report(r, "hi").find("(2,500)</h2>"), std::string::npos);
    // English keeps its own form of the same counts.
    const std::string english = report(r, "en");
    EXPECT_NE(english.find("<h2>Vendors with issues (2500)</h2>"), std::string::npos);
    EXPECT_NE(english.find("<small>First 2,000 rows shown; export the CSV for all rows.</small>"), std::string::npos);
}

TEST(TranslatedCsv, TranslatesHeaderAndTextsAndIsolatesOnlyInRightToLeft) {
    const IssueTable& table = testing::sampleResult().tables.front();
    // The English wording must change nothing: the overload without a wording is the reference,
    // byte for byte.
    EXPECT_EQ(csv("en"), csvFromTable(table));
    const std::string de = csv("de");
    EXPECT_TRUE(de.starts_with("Lieferant,Auff\u00E4lligkeiten,Details\r\n")) << de.substr(0, 60);
    EXPECT_NE(de.find("Gleiche Steuernummer wie V-003 Bright Line Trading"), std::string::npos) << de;
    EXPECT_EQ(de.find(audit::kIsolateOpen), std::string::npos);
    for (std::string_view english : kEnglishWords) EXPECT_EQ(de.find(english), std::string::npos) << english;
    const std::string ar = csv("ar");
    // U+2068 and U+2069 open and close the isolate. A CSV has no markup, so the marks stay in the
    // text where the report has bdi tags.
    EXPECT_NE(ar.find("\u2068V-003 Bright Line Trading\u2069"), std::string::npos) << ar;
    // The vendor's own cell is data as the file holds it.
    EXPECT_NE(ar.find("\r\nV-001 Brightline Trading Inc,"), std::string::npos);
    std::string streamed;
    const l10n::Language arabic("ar");
    // Each piece is appended at once, in the order it arrives, so the comparison below covers both
    // the content and the order of the streamed output.
    writeCsv(ResultWording(testing::sampleResult(), arabic, true), table, [&](std::string_view piece) { streamed += piece; });
    EXPECT_EQ(streamed, ar);
    // The notice is built from the table's title, so the title has to come out translated inside
    // the translated sentence.
    EXPECT_EQ(csvSavedMessage(table, l10n::Language("de")), "Lieferanten mit Auff\u00E4lligkeiten gespeichert.");
}

} // namespace
} // namespace corvanel::outputs
