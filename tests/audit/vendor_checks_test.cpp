// The vendor checks rule by rule: one table per check, each case a small master and what the check
// makes of it. The whole sample output is pinned by tests/fixtures/sample-audit.json.
#include "audit/audit.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

namespace corvanel::audit {
namespace {

using testing::table;

// The input of one analysis: the tables under their role names and the column choice of each
// field.
struct Inputs {
    TableMap tables;
    ColumnChoices choices;
};

// Prepares a run from CSV text by the same automatic mapping that matches headers to fields, so
// the headers in a case decide which checks take part. Without staff text there is no "staff"
// table, and the employee check has nothing to compare with.
Inputs autoMapped(const std::string& vendorsCsv, const std::string& staffCsv = "") {
    Inputs run;
    run.tables.set("vendors", table(vendorsCsv));
    if (!staffCsv.empty()) run.tables.set("staff", table(staffCsv));
    // The choices are created empty for every field of the descriptor first; what the mapping
    // cannot match stays empty and counts as not mapped.
    for (const auto& f : toolDescriptor().fields) run.choices.set(f.key, "");
    mapping::autoMapColumns(run.tables, run.choices, toolDescriptor().fields);
    return run;
}

// Runs all the checks at once, so a case must be built so that checks it is not about stay quiet,
// or must list their issues too.
AuditResult analyze(const Inputs& run) { return analyzeVendors(run.tables, run.choices); }

// The issue table as "label | issues | severity | details", one line per row.
std::vector<std::string> rowsOf(const AuditResult& r) {
    // Flattens the table to strings so that a case can compare labels, counts, severities, details
    // and row order in one go. A row without a severity is written as "none", which keeps it
    // visible in a mismatch instead of dereferencing an empty optional.
    std::vector<std::string> out;
    const IssueTable& t = r.tables.at(0);
    for (size_t k = 0; k < t.rows.size(); ++k)
        out.push_back(t.rows[k][0] + " | " + t.rows[k][1] + " | " +
                      (t.rowSeverities[k] ? std::string(severityName(*t.rowSeverities[k])) : "none") + " | " +
                      t.rows[k][2]);
    return out;
}

// The findings as "severity: title | detail", in result order.
std::vector<std::string> findingsOf(const AuditResult& r) {
    // Keeps the order of the result, because the order by severity is part of what the cases pin.
    std::vector<std::string> out;
    for (const auto& f : r.findings) out.push_back(std::string(severityName(f.severity)) + ": " + f.title + " | " + f.detail);
    return out;
}

using Lines = std::vector<std::string>;

// One vendor master with the complete rows and findings expected from it. Empty lists are a real
// expectation: nothing may be flagged.
struct Case {
    const char* what;
    std::string vendors;
    Lines rows, findings;
};

// Runs every case on a fresh analysis without a staff table. The checks are EXPECTs, so one wrong
// case does not hide the ones after it, and the case text is printed to tell which one failed.
void expectCases(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        const AuditResult r = analyze(autoMapped(c.vendors));
        EXPECT_EQ(rowsOf(r), c.rows) << c.what;
        EXPECT_EQ(findingsOf(r), c.findings) << c.what;
    }
}

TEST(VendorChecks, RefusesWithoutVendorsThenWithoutName) {
    // "City" fits no name field, so the name choice stays empty. The same choices serve both
    // attempts.
    Inputs run = autoMapped("City\nLeeds");
    TableMap none;
    try {
        // Both the vendor table and the name column are missing here, so this also pins the order
        // of the two refusals: the table is asked for first.
        analyzeVendors(none, run.choices);
        // Reached only when no exception was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const AuditInputError& e) {
        EXPECT_STREQ(e.what(), "Add the vendor master first.");
    }
    try {
        // Now the table is there and only the name column is missing, so the second message must
        // appear.
        analyze(run);
        ADD_FAILURE();
    } catch (const AuditInputError& e) {
        EXPECT_STREQ(e.what(), "Choose the vendor name column.");
    }
}

// Vendors are grouped by a normalized key per field, and each member gets one issue per group
// however many others it names: three vendors on one account have a count of 1 each, with two
// names in the details. Tax and bank groups make the row and the finding high, while phone,
// address and email groups give a medium finding and, alone, a low row.
TEST(VendorChecks, SharedIdentifiers) {
    // The keys behind the cases: "TX-1234" and "tx 1234" both become tx1234 and group, while "A-1"
    // becomes a1 and "5-5-5" becomes 555, both under the four characters a key needs. "5 Hill
    // Road" and "5 Hill Street" match because the street words are dropped, and they come before
    // the Harbour pair because V1 is the earlier row, even though its partner V4 is the last one.
    expectCases({
        {"tax IDs equal once lower-cased and stripped to letters and digits",
         "id,name,tax_id\nV1,Alpha,TX-1234\nV2,Beta,tx 1234\nV3,Gamma,TX-9999",
         {"V1 Alpha | 1 | high | Shares tax ID with V2 Beta", "V2 Beta | 1 | high | Shares tax ID with V1 Alpha"},
         {"high: 2 vendors share one tax ID | V1 Alpha \xC2\xB7 V2 Beta"}},
        {"three vendors on one bank account each name the two others; a tax ID of two characters never groups",
         "name,bank,tax\nA1 Alpha,DE-1111,A-1\nB2 Beta,de 1111,A-1\nC3 Gamma,DE1111,A-1",
         {"A1 Alpha | 1 | high | Shares bank account with B2 Beta, C3 Gamma",
          "B2 Beta | 1 | high | Shares bank account with A1 Alpha, C3 Gamma",
          "C3 Gamma | 1 | high | Shares bank account with A1 Alpha, B2 Beta"},
         {"high: 3 vendors share one bank account | A1 Alpha \xC2\xB7 B2 Beta \xC2\xB7 C3 Gamma"}},
        {"a shared phone is a medium finding, and its issue alone a low row",
         "id,name,phone\nV1,Alpha,0113-555-0142\nV2,Beta,0113 555 0142",
         {"V1 Alpha | 1 | low | Shares phone with V2 Beta", "V2 Beta | 1 | low | Shares phone with V1 Alpha"},
         {"medium: 2 vendors share one phone | V1 Alpha \xC2\xB7 V2 Beta"}},
        {"addresses without their street words, groups in the order of their first row",
         "id,name,address\nV1,Alpha,5 Hill Road\nV2,Beta,12 Harbour Road Leeds\nV3,Gamma,12 Harbour Rd. Leeds\n"
         "V4,Delta,5 Hill Street",
         {"V1 Alpha | 1 | low | Shares address with V4 Delta", "V4 Delta | 1 | low | Shares address with V1 Alpha",
          "V2 Beta | 1 | low | Shares address with V3 Gamma", "V3 Gamma | 1 | low | Shares address with V2 Beta"},
         {"medium: 2 vendors share one address | V1 Alpha \xC2\xB7 V4 Delta",
          "medium: 2 vendors share one address | V2 Beta \xC2\xB7 V3 Gamma"}},
        {"e-mail addresses", "id,name,email\nV1,Alpha,Billing@Alpha.com\nV2,Beta,billing@alpha.com",
         {"V1 Alpha | 1 | low | Shares email with V2 Beta", "V2 Beta | 1 | low | Shares email with V1 Alpha"},
         {"medium: 2 vendors share one email | V1 Alpha \xC2\xB7 V2 Beta"}},
        {"every field shared: issues and findings in field order, high findings first",
         "id,name,tax_id,bank_account,address,phone,email\n"
         "V-001,Alpha,TX-40217,GB29NWBK6016133192681905,12 Harbour Road Leeds,0113-555-0142,a@alpha.com\n"
         "V-003,Beta,TX-40217,GB29NWBK6016133192681905,12 Harbour Rd Leeds,0113-555-0142,a@alpha.com",
         {"V-001 Alpha | 5 | high | Shares tax ID with V-003 Beta; Shares bank account with V-003 Beta; "
          "Shares phone with V-003 Beta; Shares address with V-003 Beta; Shares email with V-003 Beta",
          "V-003 Beta | 5 | high | Shares tax ID with V-001 Alpha; Shares bank account with V-001 Alpha; "
          "Shares phone with V-001 Alpha; Shares address with V-001 Alpha; Shares email with V-001 Alpha"},
         {"high: 2 vendors share one tax ID | V-001 Alpha \xC2\xB7 V-003 Beta",
          "high: 2 vendors share one bank account | V-001 Alpha \xC2\xB7 V-003 Beta",
          "medium: 2 vendors share one phone | V-001 Alpha \xC2\xB7 V-003 Beta",
          "medium: 2 vendors share one address | V-001 Alpha \xC2\xB7 V-003 Beta",
          "medium: 2 vendors share one email | V-001 Alpha \xC2\xB7 V-003 Beta"}},
        {"keys under four characters never group", "id,name,phone\nV1,Alpha,555\nV2,Beta,5-5-5", {}, {}},
    });
}

// Names are compared pair by pair after legal forms and filler words are removed and spaces
// ignored. Each pair gives one medium finding and one issue on both rows, so a row collects as
// many issues as it has partners, and from two on it is medium instead of low.
TEST(VendorChecks, LookalikeNames) {
    // Similarity is the share of letters that agree: 1 of 20 different gives 95 %, 3 of 20 gives
    // 85 %, which still counts, and 4 of 20 gives 80 %, which does not. "Acme Tradinx" differs
    // from "Acme Trading" in 1 of 11 letters, so 10 / 11 is shown as 91 %. "The Co." leaves
    // nothing to compare, so even two equal names of this sort must not pair as 100 % similar.
    expectCases({
        {"names equal once spaces are ignored",
         "id,name\nV-001,Brightline Trading Inc\nV-002,Northwind Supplies Ltd\nV-003,Bright Line Trading",
         {"V-001 Brightline Trading Inc | 1 | low | Name looks like V-003 Bright Line Trading",
          "V-003 Bright Line Trading | 1 | low | Name looks like V-001 Brightline Trading Inc"},
         {"medium: Possible duplicate vendor | V-001 Brightline Trading Inc \xE2\x89\x88 V-003 Bright Line Trading "
          "(100% similar)"}},
        {"one letter in twenty differs: 95 %", "name\nabcdefghijklmnopqrst\nzbcdefghijklmnopqrst",
         {"abcdefghijklmnopqrst | 1 | low | Name looks like zbcdefghijklmnopqrst",
          "zbcdefghijklmnopqrst | 1 | low | Name looks like abcdefghijklmnopqrst"},
         {"medium: Possible duplicate vendor | abcdefghijklmnopqrst \xE2\x89\x88 zbcdefghijklmnopqrst (95% similar)"}},
        {"three letters in twenty: exactly 85 % passes, four do not; legal forms and filler words are dropped",
         "name\nabcdefghijklmnopqrst\nzzzdefghijklmnopqrst\nyyyyefghijklmnopqrst\nAcme Trading Ltd\nThe Acme Trading Company",
         {"abcdefghijklmnopqrst | 1 | low | Name looks like zzzdefghijklmnopqrst",
          "zzzdefghijklmnopqrst | 1 | low | Name looks like abcdefghijklmnopqrst",
          "Acme Trading Ltd | 1 | low | Name looks like The Acme Trading Company",
          "The Acme Trading Company | 1 | low | Name looks like Acme Trading Ltd"},
         {"medium: Possible duplicate vendor | abcdefghijklmnopqrst \xE2\x89\x88 zzzdefghijklmnopqrst (85% similar)",
          "medium: Possible duplicate vendor | Acme Trading Ltd \xE2\x89\x88 The Acme Trading Company (100% similar)"}},
        {"a row pairs with several others, findings in pair order",
         "name\nAcme Trading\nAcme Tradinx\nAcme Trading",
         {"Acme Trading | 2 | medium | Name looks like Acme Tradinx; Name looks like Acme Trading",
          "Acme Tradinx | 2 | medium | Name looks like Acme Trading; Name looks like Acme Trading",
          "Acme Trading | 2 | medium | Name looks like Acme Trading; Name looks like Acme Tradinx"},
         {"medium: Possible duplicate vendor | Acme Trading \xE2\x89\x88 Acme Tradinx (91% similar)",
          "medium: Possible duplicate vendor | Acme Trading \xE2\x89\x88 Acme Trading (100% similar)",
          "medium: Possible duplicate vendor | Acme Tradinx \xE2\x89\x88 Acme Trading (91% similar)"}},
        {"names of only legal forms never pair", "name\nThe Co.\nThe Co.\nLtd", {}, {}},
    });
}

// These checks look at one vendor at a time. They flag the row but add no finding, which is why
// every findings list here is empty.
TEST(VendorChecks, MissingDetailsAndPersonalEmail) {
    expectCases({
        {"a blank or white-space tax ID", "id,name,tax_id\nV1,Alpha,\nV2,Beta,\"   \"\nV3,Gamma,TX-1",
         {"V1 Alpha | 1 | high | No tax ID", "V2 Beta | 1 | high | No tax ID"}, {}},
        {"a blank bank account", "id,name,bank_account\nV1,Alpha,GB29NWBK6016133192681905\nV2,Beta,",
         {"V2 Beta | 1 | high | No bank account"}, {}},
        {"a personal mail provider right after the at sign, capitals allowed",
         "id,name,email\nV1,Alpha,Someone@GMAIL.com\nV2,Beta,x@notgmail.com\nV3,Gamma,x@gmail\nV4,Delta,a@proton.me",
         {"V1 Alpha | 1 | low | Personal email domain", "V4 Delta | 1 | low | Personal email domain"}, {}},
        {"all three on one row, in this order", "id,name,tax_id,bank_account,email\nV-004,Paperstack,,,p@gmail.com",
         {"V-004 Paperstack | 3 | high | No tax ID; No bank account; Personal email domain"}, {}},
        {"fields not mapped are not checked", "id,name\nV1,Alpha", {}, {}},
    });
}

TEST(VendorChecks, RowSeverityAndLabels) {
    // id column mapped with an empty cell: labels start with a space.
    const AuditResult r = analyze(autoMapped("id,name,tax,email\n"
                                             "1,Solo One,,a@corp.com\n"
                                             "2,Solo Two,T-99999,b@yahoo.co.uk\n"
                                             ",Solo Three,T-88888,c@corp.com"));
    const auto& t = r.tables[0];
    // Stops before the rows are indexed. The third vendor has a tax ID and a company address, so
    // it must not appear although its ID cell is blank.
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][2], "No tax ID");
    EXPECT_EQ(t.rowSeverities[0], Severity::high);
    EXPECT_EQ(t.rows[1][2], "Personal email domain");
    EXPECT_EQ(t.rowSeverities[1], Severity::low);
    // One vendor of three has no issue: 33.3 % is shown as 33 %.
    EXPECT_EQ(r.metrics[3].value, "33%");
    // Only the row without a tax ID counts as high risk; the one with the personal address does
    // not.
    EXPECT_EQ(r.metrics[2].value, "1");

    // The label joins ID and name with a space, and a mapped but blank ID still contributes that
    // space.
    Inputs labels = autoMapped("id,name,email\n,Zeta Works,z@gmail.com\n,Yotta Works,y@gmail.com");
    EXPECT_EQ(analyze(labels).tables[0].rows[0][0], " Zeta Works");
    EXPECT_EQ(analyze(labels).tables[0].rowSeverities[0], Severity::low);
}

TEST(VendorChecks, TwoPlainIssuesMakeAMediumRowAndNoIssuesIsValid) {
    // Both phones reduce to 5551234 and both names to "acme" once Ltd and Inc are dropped. That
    // gives each row two issues, neither of them high, and two are enough to raise the row from
    // low to medium.
    const AuditResult r = analyze(autoMapped("name,phone\nAcme Ltd,555-1234\nAcme Inc,5551234"));
    EXPECT_EQ(r.tables[0].rowSeverities, (std::vector<std::optional<Severity>>{Severity::medium, Severity::medium}));
    // A run without issues is a normal result: the issue table still exists, only without rows, so
    // tables[0] can be read.
    const AuditResult clean = analyze(autoMapped("name\nAlpha\nOmega"));
    EXPECT_TRUE(clean.findings.empty());
    EXPECT_TRUE(clean.tables[0].rows.empty());
    // With no vendor flagged, the count of vendors with issues turns from a warning to a good
    // tone.
    EXPECT_EQ(clean.metrics[1].tone, Tone::good);
    EXPECT_EQ(clean.metrics[3].value, "100%");
    // No staff table was given, so the summary must not claim a comparison with employees.
    EXPECT_EQ(clean.summary.find("employee"), std::string::npos);
}

// The issue table lists rows in the order they were first flagged, check after check; a row's issues
// follow the checks too; findings are sorted by severity, keeping their order within one.
TEST(VendorChecks, IssueTableAndFindingsFollowTheChecks) {
    // Each vendor is placed to be flagged by a different check: V5 and V6 by the tax ID, V2 and V3
    // by the phone, V1 by its missing tax ID, V3 again by its email, and V0 by the employee's
    // phone. V0 is the first row of the file but the last of the table, because the employee check
    // runs last; V3 keeps the place its phone gave it when the email issue is added.
    const AuditResult r = analyze(autoMapped("id,name,tax_id,phone,email\n"
                                             "V0,Zeta Works,TX-100001,01422-555-0190,z@zeta.com\n"
                                             "V1,Alpha,,0113-555-0001,a@alpha.com\n"
                                             "V2,Beta,TX-200002,0113-555-0002,b@beta.com\n"
                                             "V3,Gamma,TX-300003,0113-555-0002,c@gmail.com\n"
                                             "V4,Delta,TX-400004,0113-555-0004,d@delta.com\n"
                                             "V5,Eta,TX-500005,0113-555-0005,e@eta.com\n"
                                             "V6,Theta,TX-500005,0113-555-0006,t@theta.com",
                                             "employee,name,phone\nE-10,Marcus Okafor,01422 555 0190"));
    EXPECT_EQ(r.tables[0].title, "Vendors with issues");
    EXPECT_EQ(r.tables[0].columns, (Lines{"Vendor", "Issues", "Details"}));
    EXPECT_EQ(rowsOf(r), (Lines{"V5 Eta | 1 | high | Shares tax ID with V6 Theta",
                                "V6 Theta | 1 | high | Shares tax ID with V5 Eta",
                                "V2 Beta | 1 | low | Shares phone with V3 Gamma",
                                "V3 Gamma | 2 | medium | Shares phone with V2 Beta; Personal email domain",
                                "V1 Alpha | 1 | high | No tax ID",
                                "V0 Zeta Works | 1 | high | Matches employee E-10 Marcus Okafor (phone)"}));
    // The employee match comes from the last check but is high, so it moves ahead of the medium
    // phone finding; among the high ones it stays behind the shared tax ID, which was found
    // earlier.
    EXPECT_EQ(findingsOf(r), (Lines{"high: 2 vendors share one tax ID | V5 Eta \xC2\xB7 V6 Theta",
                                    "high: V0 Zeta Works matches an employee | Same phone as employee E-10 Marcus "
                                    "Okafor. Check for a conflict of interest or a ghost vendor.",
                                    "medium: 2 vendors share one phone | V2 Beta \xC2\xB7 V3 Gamma"}));
    // These checks do not put a sum of money on a finding.
    for (const auto& f : r.findings) EXPECT_FALSE(f.amount);

    // Collects five kinds of issue on V-001 to pin their order within one details text: shared
    // phone, look-alike name, missing tax ID, personal email, employee match. The tax ID "TX-1" of
    // the other vendor only keeps that row from being flagged as missing it.
    const AuditResult all = analyze(autoMapped("id,name,tax_id,phone,email\n"
                                               "V-001,Brightline Trading Inc,,0113-555-0142,m@gmail.com\n"
                                               "V-003,Bright Line Trading,TX-1,0113-555-0142,x@corp.com",
                                               "employee,name,phone\nE-10,Marcus Okafor,0113 555 0142"));
    // at() throws on an empty table, so a missing row fails the test instead of reading past the
    // end.
    EXPECT_EQ(rowsOf(all).at(0), "V-001 Brightline Trading Inc | 5 | high | Shares phone with V-003 Bright Line Trading; "
                                 "Name looks like V-003 Bright Line Trading; No tax ID; Personal email domain; "
                                 "Matches employee E-10 Marcus Okafor (phone)");
}

TEST(VendorChecks, MetricsAndSummary) {
    // A local Case that replaces the one above within this test: it describes a master by its size
    // and number of flagged vendors, and the CSV is generated from that.
    struct Case {
        size_t vendors, flagged;  // the first `flagged` vendors lack a tax ID: each a high row
        bool staff;
        // The four metrics are compared whole, with text, tone and number. The clean share is
        // rounded to a whole percent: 2 of 6 is 33, 2 of 3 is 67, 7 of 8 is 87.5 and becomes 88. A
        // count of zero has a good tone, any other count here a warning or bad one.
        std::vector<Metric> metrics;
        // Only the beginning is given, so a case can stop once the part it is about has been
        // covered.
        std::string summaryStart;
    } cases[] = {
        {6, 4, true,
         {{"Vendors", "6", Tone::neutral, 6}, {"With issues", "4", Tone::warn, 4}, {"High risk", "4", Tone::bad, 4},
          {"Clean", "33%", Tone::good, 33, true}},
         "4 of 6 vendors need attention: duplicates, shared bank accounts or tax IDs, missing details and matches "
         "with employee records. Merge true duplicates and verify bank details before the next payment run."},
        {3, 1, false,
         {{"Vendors", "3", Tone::neutral, 3}, {"With issues", "1", Tone::warn, 1}, {"High risk", "1", Tone::bad, 1},
          {"Clean", "67%", Tone::good, 67, true}},
         "1 of 3 vendors need attention: duplicates, shared bank accounts or tax IDs, missing details. Merge true "
         "duplicates and verify bank details before the next payment run."},
        {8, 1, false,  // 87.5 % clean rounds up
         {{"Vendors", "8", Tone::neutral, 8}, {"With issues", "1", Tone::warn, 1}, {"High risk", "1", Tone::bad, 1},
          {"Clean", "88%", Tone::good, 88, true}},
         "1 of 8 vendors need attention: "},
        {2, 0, true,  // an employee list that matches nothing still names the employee check
         {{"Vendors", "2", Tone::neutral, 2}, {"With issues", "0", Tone::good, 0}, {"High risk", "0", Tone::good, 0},
          {"Clean", "100%", Tone::good, 100, true}},
         "0 of 2 vendors need attention: duplicates, shared bank accounts or tax IDs, missing details and matches "
         "with employee records."},
    };
    for (const auto& c : cases) {
        // The table has no phone or email column, and names such as Q0 and Q1 share one letter of
        // two, far below the 85 % limit. That leaves the blank tax ID as the only thing that can
        // flag a vendor.
        std::string csv = "id,name,tax_id\n";
        for (size_t k = 0; k < c.vendors; ++k)
            csv += "V" + std::to_string(k) + ",Q" + std::to_string(k) + "," +
                   (k < c.flagged ? "" : "TX-" + std::to_string(100000 + k)) + "\n";
        // The employee cannot match anyone because the vendors have no phone column; the staff
        // table is there only to bring the employee check into the summary.
        const AuditResult r = analyze(autoMapped(csv, c.staff ? "employee,name,phone\nE-1,Ann,0000 000 001" : ""));
        EXPECT_EQ(r.metrics, c.metrics) << c.vendors << "/" << c.flagged;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(r.summary.rfind(c.summaryStart, 0), 0u) << r.summary;
    }
}

} // namespace
} // namespace corvanel::audit
