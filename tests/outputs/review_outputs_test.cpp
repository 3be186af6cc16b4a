// The review CSV and the report's review section over the sample audit: every issue with its
// decision, escaped like the other outputs, and a report without decisions unchanged to the byte.
#include "audit/audit.hpp"
#include "mapping/mapping.hpp"
#include "outputs/outputs.hpp"
#include "outputs/result_wording.hpp"
#include "outputs/review_outputs.hpp"
#include "sample_result.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace corvanel::outputs {
namespace {

std::shared_ptr<const AuditResult> sample() { return std::make_shared<const AuditResult>(testing::sampleResult()); }

ReportOptions fixedDate(const review::ReviewTable* table) {
    ReportOptions options;
    options.today = [] { return std::chrono::year{2025} / std::chrono::month{3} / std::chrono::day{7}; };
    options.review = table;
    return options;
}

std::vector<std::string> lines(const std::string& csv) {
    std::vector<std::string> out;
    for (size_t at = 0; at < csv.size();) {
        const size_t end = csv.find("\r\n", at);
        out.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

TEST(ReviewReport, WithoutDecisionsTheReportKeepsItsBytes) {
    const std::string golden = testing::readFixture("sample-report.html");
    const review::ReviewTable none(sample());
    EXPECT_EQ(buildReportHtml(*none.result(), fixedDate(&none)), golden);
    // Decisions about issues this result does not have count as none.
    const review::DecisionIndex elsewhere({{{"V-999", "missing-tax", ""}, 1, review::Status::confirmed, "", "ana", 0}});
    const review::ReviewTable unrelated(sample(), &elsewhere);
    EXPECT_EQ(buildReportHtml(*unrelated.result(), fixedDate(&unrelated)), golden);
    EXPECT_EQ(reviewSectionHtml(review::ReviewTable()), "");
}

TEST(ReviewReport, DecisionsAddOneEscapedSectionBeforeTheFooter) {
    review::ReviewTable table(sample());
    // V-004 lacks a tax ID and uses a personal mailbox (the sample's fourth flagged row or earlier).
    const uint32_t v4 = table.rowOfVendor(3);
    ASSERT_NE(v4, review::ReviewTable::kNoRow);
    const uint32_t rows[] = {v4};
    table.decide(rows, {review::kindBit(PartKind::personalEmail)}, review::Status::notAnIssue, "owner's <b>own</b> box",
                 "ana", 1'741'356'300'000);  // 2025-03-07 14:05 UTC

    const std::string golden = testing::readFixture("sample-report.html");
    const std::string html = buildReportHtml(*table.result(), fixedDate(&table));
    const size_t footer = golden.find("<p><small>Made with");
    ASSERT_NE(footer, std::string::npos);
    const std::string section = reviewSectionHtml(table);
    EXPECT_EQ(html, golden.substr(0, footer) + section + golden.substr(footer));
    EXPECT_EQ(section,
              "<h2>Review decisions (1)</h2><p>1 reviewed: 1 not an issue, 0 confirmed</p><table><tr><th>Vendor</th>"
              "<th>Issue</th><th>Review status</th><th>Review note</th><th>Reviewer</th><th>Decided</th></tr><tr><td>" +
                  htmlEscape(table.label(v4)) +
                  "</td><td>Personal email domain</td><td>Not an issue</td><td>owner&#39;s &lt;b&gt;own&lt;&#47;b&gt; "
                  "box</td><td>ana</td><td>2025-03-07 14:05 UTC</td></tr></table>");
}

TEST(ReviewReport, ATranslatedReportTranslatesTheSectionAndIsolatesItsData) {
    review::ReviewTable table(sample());
    const uint32_t rows[] = {table.rowOfVendor(3)};
    table.decide(rows, {}, review::Status::confirmed, "checked", "ana", 1'741'356'300'000);
    ReportOptions options = fixedDate(&table);
    options.language = l10n::Language("de");
    const std::string html = buildReportHtml(*table.result(), options);
    const size_t section = html.find("<h2>Pr\u00FCfentscheidungen (2)</h2>");
    ASSERT_NE(section, std::string::npos) << html.substr(html.size() - 2000);
    const std::string review = html.substr(section);
    EXPECT_NE(review.find("2 gepr\u00FCft: 0 unbedenklich, 2 best\u00E4tigt"), std::string::npos) << review;
    EXPECT_NE(review.find("<th>Pr\u00FCfstatus</th>"), std::string::npos) << review;
    EXPECT_NE(review.find("<td><bdi>" + htmlEscape(table.label(rows[0])) + "</bdi></td>"), std::string::npos) << review;
    EXPECT_NE(review.find("<td>Best\u00E4tigt</td><td><bdi>checked</bdi></td><td><bdi>ana</bdi></td>"), std::string::npos)
        << review;
    EXPECT_EQ(review.find("Personal email"), std::string::npos) << review;
}

TEST(ReviewCsv, EveryIssueOfEveryFlaggedVendorWithItsDecision) {
    review::ReviewTable table(sample());
    const uint32_t v4 = table.rowOfVendor(3);
    const uint32_t rows[] = {v4};
    table.decide(rows, {review::kindBit(PartKind::personalEmail)}, review::Status::confirmed, "=HYPERLINK(\"x\"), called",
                 "ana", 1'741'356'309'000);

    const std::vector<std::string> records = lines(reviewCsv(table));
    ASSERT_EQ(records.size(), table.result()->parts.issues.size() + 1);
    EXPECT_EQ(records[0], "Vendor,Vendor key,Severity,Issue kind,Issue,Status,Changed since review,Note,Reviewer,Decided at");
    const std::string label = escapeCsvCell(table.label(v4));
    EXPECT_NE(std::find(records.begin(), records.end(),
                        label + ",V-004,high,personal-email,Personal email domain,confirmed,,"
                                "\"'=HYPERLINK(\"\"x\"\"), called\",ana,2025-03-07T14:05:09Z"),
              records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), label + ",V-004,high,missing-tax,No tax ID,open,,,,"), records.end());
    // In pieces, the same bytes.
    std::string pieces;
    writeReviewCsv(table, [&](std::string_view piece) { pieces += piece; });
    EXPECT_EQ(pieces, reviewCsv(table));
    EXPECT_EQ(reviewCsvFileName(), "corvanel-review.csv");
}

// The review CSV lists the vendors as the Review page ranks them: the Bolt pair, whose names look
// alike and who share a phone, before the Acme names that only look alike (the issue table has A1
// first: its phone, shared with Zenith, is flagged first).
TEST(ReviewCsv, VendorsComeInTheOrderOfEvidence) {
    TableMap tables;
    ColumnChoices choices;
    tables.set("vendors", testing::table("id,name,phone\n"
                                         "A1,Acme Holdings,555-0101\n"
                                         "A2,Acme Holding,555-0102\n"
                                         "A3,Acme Holdngs,555-0103\n"
                                         "Z1,Zenith Supplies,555-0101\n"
                                         "B1,Bolt Trading,555-0200\n"
                                         "B2,Bolt Tradin,555-0200\n"));
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);
    const review::ReviewTable table(std::make_shared<const AuditResult>(audit::analyzeVendors(tables, choices)));
    ASSERT_EQ(table.label(0).substr(0, 2), "A1");

    std::vector<std::string> keys;  // each vendor's key once, in the order of the records
    for (const std::string& record : lines(reviewCsv(table))) {
        const std::string key = record.substr(record.find(',') + 1, 2);
        if (key != "Ve" && (keys.empty() || keys.back() != key)) keys.push_back(key);
    }
    std::vector<std::string> ranked;
    for (uint32_t r : table.view({}, review::ReviewSort::evidence)) ranked.push_back(std::string(table.label(r).substr(0, 2)));
    EXPECT_EQ(keys, ranked);
    EXPECT_EQ(keys.front(), "B1");
}

// The Review page's search looks in the words the page shows, in the language it shows them: the
// row's cells as the results view words them and its kind chips. English keeps the table's own cells.
TEST(ReviewSearch, FindsTheWordsShownInTheLanguageShown) {
    const auto result = sample();
    const review::ReviewTable english(result);
    review::ReviewTable german(result, nullptr, reviewRowWording(result, l10n::Language("de")));
    const uint32_t v4 = english.rowOfVendor(3);
    const auto found = [](const review::ReviewTable& table, std::string_view query) { return table.view({}, {}, false, query); };
    const auto has = [](const std::vector<uint32_t>& rows, uint32_t r) { return std::find(rows.begin(), rows.end(), r) != rows.end(); };
    struct Case {
        std::string_view query;
        bool inEnglish, inGerman;
    } cases[] = {
        {"keine steuernummer", false, true},   // the details ("No tax ID")
        {"Private E-Mail-Domain", false, true},
        {"steuernummer fehlt", false, true},   // a kind chip ("Missing tax ID")
        {"no tax id", true, false},
        {"missing tax id", true, false},       // the English chip
        {"V-004", true, true},                 // the vendor is data in every language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(has(found(english, c.query), v4), c.inEnglish);
        EXPECT_EQ(has(found(german, c.query), v4), c.inGerman);
    }
    // Another language later: the next search looks in its words.
    german.setRowWording({});
    EXPECT_TRUE(has(found(german, "no tax id"), v4));
    EXPECT_FALSE(has(found(german, "keine steuernummer"), v4));
    // The English wording reads the rows as the table holds them.
    const review::ReviewTable worded(result, nullptr, reviewRowWording(result, l10n::Language("en")));
    for (std::string_view q : {"tax", "acme", "shared", "e", "1", "zz"}) EXPECT_EQ(found(worded, q), found(english, q)) << q;
}

// The results view's search copy: the rows as the screen words them, never isolated.
TEST(ReviewSearch, SearchCellsAreTheShownRowsWithoutIsolation) {
    const auto owner = sample();
    const AuditResult& result = *owner;
    const IssueTable& table = result.tables.front();
    const l10n::Language german("de"), arabic("ar"), english("en");
    for (size_t r = 0; r < table.rows.size(); ++r) {
        EXPECT_EQ(searchCells(result, table, r, english), table.rows[r]);
        EXPECT_EQ(searchCells(result, table, r, german), ResultWording(result, german, false).row(table, r));
        for (const std::string& cell : searchCells(result, table, r, arabic)) EXPECT_EQ(cell.find("\u2068"), std::string::npos);
    }
}

} // namespace
} // namespace corvanel::outputs
