#include "audit/audit.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

namespace corvanel::audit {
namespace {

using testing::table;

struct Inputs {
    TableMap tables;
    ColumnChoices choices;
};

Inputs autoMapped(const std::string& vendorsCsv, const std::string& staffCsv = "") {
    Inputs run;
    run.tables.set("vendors", table(vendorsCsv));
    if (!staffCsv.empty()) run.tables.set("staff", table(staffCsv));
    for (const auto& f : toolDescriptor().fields) run.choices.set(f.key, "");
    mapping::autoMapColumns(run.tables, run.choices, toolDescriptor().fields);
    return run;
}

AuditResult analyze(const Inputs& run) { return analyzeVendors(run.tables, run.choices); }

TEST(VendorChecks, SampleFilesGiveTheDocumentedOutcome) {
    const AuditResult r = analyze(autoMapped(std::string(vendorSampleCsv()), std::string(staffSampleCsv())));
    ASSERT_EQ(r.tables.size(), 1u);
    const IssueTable& t = r.tables[0];
    EXPECT_EQ(t.title, "Vendors with issues");
    EXPECT_EQ(t.columns, (std::vector<std::string>{"Vendor", "Issues", "Details"}));
    ASSERT_EQ(t.rows.size(), 4u);
    std::vector<std::string> labels, counts;
    for (const auto& row : t.rows) {
        labels.push_back(row[0].substr(0, 5));
        counts.push_back(row[1]);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"V-001", "V-003", "V-004", "V-005"}));
    EXPECT_EQ(counts, (std::vector<std::string>{"5", "5", "2", "4"}));
    for (const auto& s : t.rowSeverities) EXPECT_EQ(s, Severity::high);
    EXPECT_EQ(t.rows[0][2],
              "Shares tax ID with V-003 Bright Line Trading; Shares bank account with V-003 Bright Line Trading; "
              "Shares phone with V-003 Bright Line Trading; Shares address with V-003 Bright Line Trading; "
              "Name looks like V-003 Bright Line Trading");
    EXPECT_EQ(t.rows[2][2], "No tax ID; Personal email domain");
    EXPECT_EQ(t.rows[3][2],
              "Personal email domain; Matches employee E-10 Marcus Okafor (bankaccount); "
              "Matches employee E-10 Marcus Okafor (phone); Matches employee E-10 Marcus Okafor (address)");

    std::vector<std::string> titles;
    for (const auto& f : r.findings) titles.push_back(std::string(severityName(f.severity)) + ": " + f.title);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "high: 2 vendors share one tax ID", "high: 2 vendors share one bank account",
                          "high: V-005 Okafor Advisory Consulting matches an employee",
                          "high: V-005 Okafor Advisory Consulting matches an employee",
                          "high: V-005 Okafor Advisory Consulting matches an employee",
                          "medium: 2 vendors share one phone", "medium: 2 vendors share one address",
                          "medium: Possible duplicate vendor"}));
    EXPECT_EQ(r.findings[0].detail, "V-001 Brightline Trading Inc \xC2\xB7 V-003 Bright Line Trading");
    EXPECT_EQ(r.findings[2].detail, "Same bankaccount as employee E-10 Marcus Okafor. Check for a conflict of "
                                    "interest or a ghost vendor.");
    EXPECT_EQ(r.findings[7].detail,
              "V-001 Brightline Trading Inc \xE2\x89\x88 V-003 Bright Line Trading (100% similar)");
    for (const auto& f : r.findings) EXPECT_FALSE(f.amount);

    EXPECT_EQ(r.metrics, (std::vector<Metric>{{"Vendors", "6", Tone::neutral},
                                              {"With issues", "4", Tone::warn},
                                              {"High risk", "4", Tone::bad},
                                              {"Clean", "33%", Tone::good}}));
    EXPECT_EQ(r.summary, "4 of 6 vendors need attention: duplicates, shared bank accounts or tax IDs, missing details "
                         "and matches with employee records. Merge true duplicates and verify bank details before "
                         "the next payment run.");
}

TEST(VendorChecks, RefusesWithoutVendorsThenWithoutName) {
    Inputs run = autoMapped("City\nLeeds");
    TableMap none;
    try {
        analyzeVendors(none, run.choices);
        ADD_FAILURE();
    } catch (const AuditInputError& e) {
        EXPECT_STREQ(e.what(), "Add the vendor master first.");
    }
    try {
        analyze(run);
        ADD_FAILURE();
    } catch (const AuditInputError& e) {
        EXPECT_STREQ(e.what(), "Choose the vendor name column.");
    }
}

TEST(VendorChecks, GroupsOfThreeAndShortKeys) {
    const AuditResult r = analyze(autoMapped("name,bank,tax\nA1 Alpha,DE-1111,A-1\nB2 Beta,de 1111,A-1\n"
                                             "C3 Gamma,DE1111,A-1"));
    ASSERT_EQ(r.findings.size(), 1u);  // tax A-1 (key a1) is too short to group
    EXPECT_EQ(r.findings[0].title, "3 vendors share one bank account");
    EXPECT_EQ(r.findings[0].severity, Severity::high);
    EXPECT_EQ(r.tables[0].rows[1][2], "Shares bank account with A1 Alpha, C3 Gamma");
}

TEST(VendorChecks, RowSeverityAndLabels) {
    // id column mapped with an empty cell: labels start with a space.
    const AuditResult r = analyze(autoMapped("id,name,tax,email\n"
                                             "1,Solo One,,a@corp.com\n"
                                             "2,Solo Two,T-99999,b@yahoo.co.uk\n"
                                             ",Solo Three,T-88888,c@corp.com"));
    const auto& t = r.tables[0];
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][2], "No tax ID");
    EXPECT_EQ(t.rowSeverities[0], Severity::high);
    EXPECT_EQ(t.rows[1][2], "Personal email domain");
    EXPECT_EQ(t.rowSeverities[1], Severity::low);
    EXPECT_EQ(r.metrics[3].value, "33%");
    EXPECT_EQ(r.metrics[2].value, "1");

    Inputs labels = autoMapped("id,name,email\n,Zeta Works,z@gmail.com\n,Yotta Works,y@gmail.com");
    EXPECT_EQ(analyze(labels).tables[0].rows[0][0], " Zeta Works");
    EXPECT_EQ(analyze(labels).tables[0].rowSeverities[0], Severity::low);
}

TEST(VendorChecks, LookalikeNamesAtTheThreshold) {
    // 20-letter keys differing in 3 letters are exactly 85 % similar; in 4 letters, 80 %.
    const AuditResult r = analyze(autoMapped("name\nabcdefghijklmnopqrst\nzzzdefghijklmnopqrst\nyyyyefghijklmnopqrst"
                                             "\nAcme Trading Ltd\nThe Acme Trading Company"));
    std::vector<std::string> details;
    for (const auto& f : r.findings) details.push_back(f.detail);
    EXPECT_EQ(details, (std::vector<std::string>{
                           "abcdefghijklmnopqrst \xE2\x89\x88 zzzdefghijklmnopqrst (85% similar)",
                           "Acme Trading Ltd \xE2\x89\x88 The Acme Trading Company (100% similar)"}));
    EXPECT_EQ(r.tables[0].rowSeverities[0], Severity::low);
}

TEST(VendorChecks, TwoPlainIssuesMakeAMediumRowAndNoIssuesIsValid) {
    const AuditResult r = analyze(autoMapped("name,phone\nAcme Ltd,555-1234\nAcme Inc,5551234"));
    EXPECT_EQ(r.tables[0].rowSeverities, (std::vector<std::optional<Severity>>{Severity::medium, Severity::medium}));
    const AuditResult clean = analyze(autoMapped("name\nAlpha\nOmega"));
    EXPECT_TRUE(clean.findings.empty());
    EXPECT_TRUE(clean.tables[0].rows.empty());
    EXPECT_EQ(clean.metrics[1].tone, Tone::good);
    EXPECT_EQ(clean.metrics[3].value, "100%");
    EXPECT_EQ(clean.summary.find("employee"), std::string::npos);
}

} // namespace
} // namespace corvanel::audit
