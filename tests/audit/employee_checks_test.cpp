/*
 * Runs the vendor audit on small CSV tables of vendors and staff and checks which vendors are
 * reported as matching an employee, in what wording and order. Each test parses text into tables,
 * fills the column choices, calls analyzeVendors and reads the issue table, the findings or the
 * summary. All but the last let autoMapColumns pick columns from the headers, so they depend on
 * header recognition too.
 */
#include "audit/audit.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvanel::audit {
namespace {

// Gives one string per row of the first result table: the first cell, a colon and the third cell,
// which holds the row's issues joined by semicolons. A vendor without issues has no row.
std::vector<std::string> issuesOf(const std::string& vendors, const std::string& staff) {
    TableMap tables;
    tables.set("vendors", testing::table(vendors));
    tables.set("staff", testing::table(staff));
    ColumnChoices choices;
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);
    const AuditResult r = analyzeVendors(tables, choices);
    std::vector<std::string> out;
    for (const auto& row : r.tables[0].rows) out.push_back(row[0] + ": " + row[2]);
    return out;
}

// An empty expected list requires that no row is reported at all, not just no employee match. The
// Road and Rd case shows that the match cannot rest on addressKey, which drops both words and
// would make the two addresses equal.
TEST(EmployeeChecks, MatchesByColumnWordsAndKeyForms) {
    struct Case {
        std::string vendors, staff;
        std::vector<std::string> expected;
    } cases[] = {
        // dash against blank: plain form matches
        {"name,phone\nAcme,0113-555-0142", "id,name,mobile_phone\nE1,Ann,0113 555 0142",
         {"Acme: Matches employee E1 Ann (phone)"}},
        // five digits or fewer never match
        {"name,phone\nAcme,12-345", "id,name,phone\nE1,Ann,12345", {}},
        // collapsed addresses keep street words
        {"name,address\nAcme,5 Hill Road", "id,name,home address\nE1,Ann,5 Hill Rd", {}},
        {"name,address\nAcme,5 Hill Road!", "id,name,home address\nE1,Ann,5 hill road", {"Acme: Matches employee E1 Ann (address)"}},
        // a column named only "Name" or "mobile" is not indexed
        {"name,bank\nAcme,GB00TEST0001", "id,name,mobile\nGB00TEST0001,GB00TEST0001,GB00TEST0001", {}},
        // the later employee wins
        {"name,iban\nAcme,DE44500105175407324931", "id,name,iban\nE1,Ann,DE44500105175407324931\nE2,Bob,DE44 5001 0517 5407 3249 31",
         {"Acme: Matches employee E2 Bob (iban)"}},
        // single-column employee table: the label is that column
        {"name,bank\nAcme,ACC-998877", "account\nACC 998877", {"Acme: Matches employee ACC 998877 (bank)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(issuesOf(c.vendors, c.staff), c.expected) << c.vendors << " | " << c.staff;
}

TEST(EmployeeChecks, EveryEmployeeOfALongListIsFound) {
    // Enough employees that their index outgrows its smallest size; every seventh one's account is
    // also a vendor's, in another spelling.
    std::string staff = "id,name,bank account\n", vendors = "name,bank\n";
    std::vector<std::string> expected;
    for (int e = 0; e < 3000; ++e) {
        const std::string account = "GB" + std::to_string(1'000'000 + e * 7919);
        staff += "E" + std::to_string(e) + ",Ann," + account + "\n";
        if (e % 7 != 0) continue;
        // Puts a blank after the fourth character: employee 7 has GB1055433 and the vendor GB10
        // 55433, equal only once the blank is ignored.
        vendors += "Vendor " + std::to_string(e) + "," + account.substr(0, 4) + " " + account.substr(4) + "\n";
        expected.push_back("Vendor " + std::to_string(e) + ": Matches employee E" + std::to_string(e) + " Ann (bank)");
    }
    // Lies within the range of staff accounts, but 8999999 is not a multiple of 7919, so no
    // employee has it.
    vendors += "Vendor none,GB9999999\n";
    std::vector<std::string> found;
    for (const std::string& row : issuesOf(vendors, staff)) {
        // Only the employee match: the numbered names also look alike.
        const size_t match = row.find("Matches employee");
        // Keeps the vendor name with its colon and blank, then everything from the match onward.
        // The match must be the last issue in the cell, or the text after it would break the
        // comparison.
        if (match != std::string::npos) found.push_back(row.substr(0, row.find(':') + 2) + row.substr(match));
    }
    std::sort(found.begin(), found.end());  // the table orders rows by severity
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// The staff columns come as account, address, phone, yet the matches are expected as account,
// phone, address, so the order cannot come from the table's columns.
TEST(EmployeeChecks, OneIssueAndOneHighFindingPerMatchedColumnInFieldOrder) {
    TableMap tables;
    tables.set("vendors", testing::table("id,name,bank_account,address,phone,email\n"
                                         "V-005,Okafor Advisory,GB62HSBC4011228765093412,3 Elm Grove Halifax,"
                                         "01422-555-0190,m.okafor@gmail.com"));
    tables.set("staff", testing::table("employee,name,bank_account,address,phone\n"
                                       "E-10,Marcus Okafor,GB62HSBC4011228765093412,3 Elm Grove Halifax,01422-555-0190"));
    ColumnChoices choices;
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);
    const AuditResult r = analyzeVendors(tables, choices);
    // Four issues still share one row; stopping here also avoids reading rows[0] of an empty
    // table.
    ASSERT_EQ(r.tables[0].rows.size(), 1u);
    EXPECT_EQ(r.tables[0].rows[0][1], "4");
    EXPECT_EQ(r.tables[0].rows[0][2], "Personal email domain; Matches employee E-10 Marcus Okafor (bankaccount); "
                                      "Matches employee E-10 Marcus Okafor (phone); "
                                      "Matches employee E-10 Marcus Okafor (address)");
    EXPECT_EQ(r.tables[0].rowSeverities[0], Severity::high);
    std::vector<std::string> findings;
    for (const auto& f : r.findings)
        findings.push_back(std::string(severityName(f.severity)) + ": " + f.title + " | " + f.detail);
    const std::string title = "high: V-005 Okafor Advisory matches an employee | Same ";
    const std::string tail = " as employee E-10 Marcus Okafor. Check for a conflict of interest or a ghost vendor.";
    // Comparing the whole list also shows that the personal email issue, though listed in the row,
    // adds no finding.
    EXPECT_EQ(findings, (std::vector<std::string>{title + "bankaccount" + tail, title + "phone" + tail,
                                                  title + "address" + tail}));
}

TEST(EmployeeChecks, NoMappedFieldStillNamesEmployeeRecords) {
    TableMap tables;
    tables.set("vendors", testing::table("name\nAcme"));
    tables.set("staff", testing::table("id,name,phone\nE1,Ann,0113 555 0142"));
    ColumnChoices choices;
    // Only the name gets a choice; the other field keys are not even entered, so no choice offers
    // a column to match on.
    choices.set("name", "name");
    const AuditResult r = analyzeVendors(tables, choices);
    EXPECT_TRUE(r.findings.empty());
    EXPECT_NE(r.summary.find("and matches with employee records"), std::string::npos);
}

} // namespace
} // namespace corvanel::audit
