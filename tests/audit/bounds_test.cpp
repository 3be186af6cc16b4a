// Degenerate inputs (one value in every row) keep exact texts up to the documented bounds and are
// abbreviated beyond them; the grouped look-alike join gives the same result as comparing all pairs.
#include "audit/audit.hpp"
#include "audit/run_state.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

#include <random>

namespace corvanel::audit {
namespace {

struct Inputs {
    TableMap tables;
    ColumnChoices choices;
};

Inputs mapped(const std::string& csv) {
    Inputs run;
    run.tables.set("vendors", testing::table(csv));
    for (const auto& f : toolDescriptor().fields) run.choices.set(f.key, "");
    mapping::autoMapColumns(run.tables, run.choices, toolDescriptor().fields);
    return run;
}

// n vendors "V<k>,<name>" with one name for every row.
std::string sameName(size_t n, const std::string& name) {
    std::string csv = "id,name\n";
    for (size_t k = 0; k < n; ++k) csv += "V" + std::to_string(k) + "," + name + "\n";
    return csv;
}

std::string labelsFrom(size_t from, size_t to, size_t skip, const char* sep) {
    std::string out;
    for (size_t k = from; k < to; ++k) {
        if (k == skip) continue;
        if (!out.empty()) out += sep;
        out += "V" + std::to_string(k) + " V" + std::to_string(k);
    }
    return out;
}

TEST(Bounds, SharedIdentifierTextsNameAtMostTwentyOthers) {
    // The ID column doubles as the name, so no names look alike: labels read "V7 V7".
    auto csv = [](size_t n) {
        std::string s = "id,name,bank\n";
        for (size_t k = 0; k < n; ++k) s += "V" + std::to_string(k) + ",Acme,GB-0001\n";
        return s;
    };
    struct Case {
        size_t n;
        std::string issueOfRow0, finding;
    } cases[] = {
        {21, "Shares bank account with " + labelsFrom(1, 21, 0, ", "), labelsFrom(0, 21, 99, " \xC2\xB7 ")},
        {22, "Shares bank account with " + labelsFrom(1, 21, 0, ", ") + ", \xE2\x80\xA6 and 1 more",
         labelsFrom(0, 21, 99, " \xC2\xB7 ") + " \xC2\xB7 \xE2\x80\xA6 and 1 more"},
        {1200, "Shares bank account with " + labelsFrom(1, 21, 0, ", ") + ", \xE2\x80\xA6 and 1,179 more",
         labelsFrom(0, 21, 99, " \xC2\xB7 ") + " \xC2\xB7 \xE2\x80\xA6 and 1,179 more"},
    };
    for (const auto& c : cases) {
        Inputs run = mapped(csv(c.n));
        run.choices.set("name", "id");
        const AuditResult r = analyzeVendors(run.tables, run.choices);
        ASSERT_EQ(r.findings.size(), 1u) << c.n;
        EXPECT_EQ(r.findings[0].title, std::to_string(c.n) + " vendors share one bank account");
        EXPECT_EQ(r.findings[0].detail, c.finding);
        EXPECT_EQ(r.tables[0].rows[0][2], c.issueOfRow0) << c.n;
    }
}

TEST(Bounds, LookalikeIssuesPerRowAndFindingsAreCapped) {
    // n equal names: n - 1 look-alikes per row and n (n - 1) / 2 pairs.
    struct Case {
        size_t n;
        std::string tailIssue;    // last issue of row 0, "" when every look-alike is named
        size_t findings;          // "Possible duplicate vendor" findings
        std::string tailFinding;  // detail of the last finding, "" when every pair has one
    } cases[] = {
        {21, "", 210, ""},
        {22, "Name looks like 1 more vendor", 231, ""},
        {447, "Name looks like 426 more vendors", 99'681, ""},
        {448, "Name looks like 427 more vendors", kMaxLookalikeFindings + 1,
         "\xE2\x80\xA6 and 128 more pairs of look-alike names"},
    };
    for (const auto& c : cases) {
        Inputs run = mapped(sameName(c.n, "N/A"));
        const AuditResult r = analyzeVendors(run.tables, run.choices);
        const auto& rows = r.tables[0].rows;
        ASSERT_EQ(rows.size(), c.n);
        EXPECT_EQ(rows[0][1], std::to_string(c.n - 1)) << c.n;  // the tail counts the look-alikes it stands for
        const std::string& details = rows[0][2];
        EXPECT_EQ(details.rfind("Name looks like V1 N/A; Name looks like V2 N/A", 0), 0u);
        if (!c.tailIssue.empty()) {
            EXPECT_EQ(details.substr(details.size() - c.tailIssue.size()), c.tailIssue) << c.n;
        }
        // The last row names the first twenty other rows.
        EXPECT_NE(rows.back()[2].find("Name looks like V19 N/A"), std::string::npos);
        EXPECT_EQ(rows.back()[2].find("Name looks like V20 N/A"), std::string::npos);
        ASSERT_EQ(r.findings.size(), c.findings) << c.n;
        EXPECT_EQ(r.findings[0].detail, "V0 N/A \xE2\x89\x88 V1 N/A (100% similar)");
        if (!c.tailFinding.empty()) {
            EXPECT_EQ(r.findings.back().detail, c.tailFinding);
        }
    }
}

TEST(Bounds, LongLabelsAreCutInsideTextsAndLongDetailsFolded) {
    // 25 vendors with one 301-byte name share a bank account: every row names 20 others and has 24
    // look-alikes. The 160-byte cut falls inside a two-byte letter.
    std::string longName(151, 'a');
    for (int k = 0; k < 75; ++k) longName += "\xC3\x84";  // "Ä"
    std::string csv = "id,name,bank\n";
    for (int k = 0; k < 25; ++k) csv += "L" + std::to_string(k) + "," + longName + ",GB-0001\n";
    Inputs run = mapped(csv);
    const AuditResult r = analyzeVendors(run.tables, run.choices);
    const auto& row = r.tables[0].rows[0];
    EXPECT_EQ(row[0], "L0 " + longName);  // the row's own label stays whole
    // In texts, "L1 ", 151 "a" and one "Ä" (156 bytes: the next letter would be split) and "…".
    const std::string cutLabel = "L1 " + longName.substr(0, 153) + "\xE2\x80\xA6";
    EXPECT_EQ(r.findings[0].detail.substr(0, 159), "L0 " + longName.substr(0, 153) + "\xE2\x80\xA6");
    // 1 shared-bank issue + 20 named look-alikes + "Name looks like 4 more vendors" (4 issues).
    EXPECT_EQ(row[1], "25");
    const std::string& details = row[2];
    const std::string tail = "; \xE2\x80\xA6 and 24 more issues";
    ASSERT_GT(details.size(), tail.size());
    EXPECT_EQ(details.substr(details.size() - tail.size()), tail);
    // The first issue alone is longer than the budget: cut to it, ending in "…".
    const std::string first = details.substr(0, details.size() - tail.size());
    EXPECT_LE(first.size(), kMaxDetailsBytes);
    EXPECT_GT(first.size(), kMaxDetailsBytes - 8);
    EXPECT_EQ(first.rfind("Shares bank account with " + cutLabel + ", ", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(r.tables[0].rowSeverities[0], Severity::high);
}

TEST(Bounds, RowDetailsKeepWholeIssuesUntilTheBudget) {
    // Labels of about 100 bytes: twenty "Name looks like ..." issues are over 2,000 bytes, so the
    // details keep the first whole issues that fit and count the rest, the 9 look-alikes of "Name looks
    // like 9 more vendors" among them.
    std::string csv = "id,name\n";
    const std::string name = "N/A " + std::string(90, 'x');
    for (int k = 0; k < 30; ++k) csv += "V" + std::to_string(k) + "," + name + "\n";
    Inputs run = mapped(csv);
    const AuditResult r = analyzeVendors(run.tables, run.choices);
    const auto& row = r.tables[0].rows[0];
    EXPECT_EQ(row[1], "29");
    const std::string& details = row[2];
    size_t named = 0;
    for (size_t at = details.find("Name looks like V"); at != std::string::npos; at = details.find("Name looks like V", at + 1))
        ++named;
    const std::string tail = "; \xE2\x80\xA6 and " + std::to_string(29 - named) + " more issues";
    ASSERT_GT(named, 10u);
    ASSERT_LT(named, 20u);
    EXPECT_EQ(details.substr(details.size() - tail.size()), tail);
    EXPECT_LE(details.size() - tail.size(), kMaxDetailsBytes);
    EXPECT_EQ(details.find("Name looks like 9 more vendors"), std::string::npos);
    EXPECT_EQ(r.tables[0].rowSeverities[0], Severity::medium);
}

// A row is high risk when any of its issues, written out in full, names a bank account, a tax ID or
// an employee; that holds for the parts an abbreviated text leaves out: labels cut at 160 bytes,
// vendors beyond the twenty a "Shares ... with" text names, look-alikes counted as "N more vendors".
TEST(Bounds, SeverityReadsTheWholeIssueText) {
    const std::string taxLabel = std::string(160, 'x') + " tax ID";
    const std::string employeeLabel = std::string(160, 'y') + " employee";
    auto numbered = [](const std::string& header, size_t n, auto row) {
        std::string csv = header + "\n";
        for (size_t k = 0; k < n; ++k) csv += row(k) + "\n";
        return csv;
    };
    struct Case {
        const char* what;
        std::string csv;
        std::string severities;  // per table row: h, m or l
    } cases[] = {
        {"one look-alike whose label is cut", "name\n" + taxLabel + "\n" + taxLabel, "hh"},
        {"a shared phone naming a cut label", "name,phone\n" + taxLabel + ",555-0100\n" + employeeLabel + ",555-0100",
         "hh"},
        {"a shared phone naming 20 of 22 others",
         numbered("name,phone", 23,
                  [](size_t k) { return (k == 22 ? std::string("Staff employee trust") : "Q" + std::to_string(k)) + ",555-0100"; }),
         std::string(22, 'h') + "l"},
        {"look-alikes beyond the twenty named",
         numbered("id,name", 23, [](size_t k) { return (k == 22 ? std::string("employee fund") : "V" + std::to_string(k)) + ",Acme"; }),
         std::string(22, 'h') + "m"},
        {"look-alikes beyond the twenty named, none of them at risk", sameName(23, "Acme"), std::string(23, 'm')},
        // The words are matched as written: "Employee" is not "employee".
        {"a vendor named Employee Benefits", "name,phone\nEmployee Benefits,555-0100\nNorthwind,555-0100", "ll"},
        {"a vendor named employee store", "name,phone\nemployee store,555-0100\nNorthwind,555-0100", "lh"},
    };
    for (const auto& c : cases) {
        Inputs run = mapped(c.csv);
        const AuditResult r = analyzeVendors(run.tables, run.choices);
        std::string severities;
        for (const auto& s : r.tables[0].rowSeverities) severities += severityName(*s)[0];
        EXPECT_EQ(severities, c.severities) << c.what;
    }
}

// The "Issues" column counts every issue of a row, also those an abbreviated text stands for: "Name
// looks like 2 more vendors" is two issues.
TEST(Bounds, IssueCountsStayExactWhenLookalikesAreAbbreviated) {
    for (size_t n : {21u, 22u, 23u, 300u}) {
        Inputs run = mapped(sameName(n, "Acme"));
        const AuditResult r = analyzeVendors(run.tables, run.choices);
        for (const auto& row : r.tables[0].rows) ASSERT_EQ(row[1], std::to_string(n - 1)) << n << ": " << row[2];
        if (n > 22) {
            const std::string tail = "Name looks like " + std::to_string(n - 21) + " more vendors";
            EXPECT_EQ(r.tables[0].rows[0][2].substr(r.tables[0].rows[0][2].size() - tail.size()), tail) << n;
        }
    }
}

// A names-only master with copies, near-duplicates, split words and blanks.
std::string generatedMaster(std::mt19937& rng, size_t n) {
    static const char* const kWords[] = {"north", "trading", "bright", "line", "supplies", "logistics",
                                         "harbour", "mill", "acme", "calder", "valley", "office"};
    std::uniform_int_distribution<int> pick(0, 99), word(0, 11), words(1, 3);
    std::vector<std::string> names;
    std::string csv = "id,name\n";
    for (size_t k = 0; k < n; ++k) {
        std::string name;
        const int kind = pick(rng);
        if (kind < 5) {
            name = "";
        } else if (kind < 35 && !names.empty()) {
            name = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
            if (!name.empty() && pick(rng) < 60) name[std::uniform_int_distribution<size_t>(0, name.size() - 1)(rng)] = 'x';
            if (pick(rng) < 20) name += " Ltd";
        } else {
            for (int w = words(rng); w > 0; --w) name += std::string(name.empty() ? "" : " ") + kWords[word(rng)];
        }
        names.push_back(name);
        csv += "V" + std::to_string(k) + "," + name + "\n";
    }
    return csv;
}

TEST(Bounds, GroupedJoinGivesTheSameResultAsComparingAllPairs) {
    std::mt19937 rng(2);
    for (size_t n : {60u, 400u}) {
        Inputs run = mapped(generatedMaster(rng, n));
        const AuditResult fast = analyzeVendors(run.tables, run.choices);
        const AuditResult reference = analyzeVendorsWith(run.tables, run.choices, {}, matchNamesAllPairs);
        EXPECT_EQ(fast, reference) << n;

        // The issue-table order is the order in which rows first appear in the all-pairs scan.
        const auto& vendors = **run.tables.find("vendors");
        std::vector<std::string> keys;
        for (size_t r = 0; r < vendors.rowCount(); ++r) keys.push_back(nameKey(vendors.cell(r, 1)));
        std::vector<std::string> expected;
        std::vector<bool> seen(keys.size());
        for (const auto& p : lookalikePairsAllPairs(keys))
            for (uint32_t row : {p.i, p.j})
                if (!seen[row]) {
                    seen[row] = true;
                    expected.push_back("V" + std::to_string(row) + " " + std::string(vendors.cell(row, 1)));
                }
        std::vector<std::string> shown;
        for (const auto& row : fast.tables[0].rows) shown.push_back(row[0]);
        EXPECT_EQ(shown, expected) << n;
    }
}

} // namespace
} // namespace corvanel::audit
