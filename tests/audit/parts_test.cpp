// The parts of a result: the English texts are their renderings, they hold what the texts name, and
// a different wording renders the same parts without touching names and values.
#include "audit/audit.hpp"
#include "audit/texts.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace corvanel::audit {
namespace {

// Holds what analyzeVendors reads, the tables by role and the column chosen per field, so that one
// value describes a whole run.
struct Inputs {
    TableMap tables;
    ColumnChoices choices;
};

// Turns CSV text into a run as the mapping step would leave it. An empty staff text leaves the
// "staff" table out altogether instead of adding an empty one.
Inputs mapped(const std::string& vendors, const std::string& staff = "") {
    Inputs run;
    run.tables.set("vendors", testing::table(vendors));
    if (!staff.empty()) run.tables.set("staff", testing::table(staff));
    // Each field starts with an empty choice, which autoMapColumns replaces where a header fits; a
    // choice still empty afterwards means the field is not mapped.
    for (const auto& f : toolDescriptor().fields) run.choices.set(f.key, "");
    mapping::autoMapColumns(run.tables, run.choices, toolDescriptor().fields);
    return run;
}

// Re-renders every text of a result from its parts and compares.
void expectTextsFromParts(const AuditResult& r, const std::string& what) {
    const AuditParts& p = r.parts;
    // An ASSERT, because the loop below indexes the parts with positions taken from the texts.
    ASSERT_EQ(p.findings.size(), r.findings.size()) << what;
    for (size_t k = 0; k < r.findings.size(); ++k) {
        EXPECT_EQ(findingTitle(p, p.findings[k]), r.findings[k].title) << what;
        EXPECT_EQ(findingDetail(p, p.findings[k]), r.findings[k].detail) << what;
    }
    // Row k of the parts stands for row k of the issue table, whose cells are the label, the issue
    // count and the details.
    const IssueTable& t = r.tables.at(0);
    ASSERT_EQ(p.rows.size(), t.rows.size()) << what;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        // rowDetails reports through this how much it folded away under the byte limit, and the
        // number must agree with the one stored in the parts.
        uint32_t folded = 0;
        EXPECT_EQ(rowDetails(p, issuesOfRow(p, k), kMaxDetailsBytes, {}, &folded), t.rows[k][2]) << what << " row " << k;
        EXPECT_EQ(folded, p.rows[k].folded) << what;
        EXPECT_EQ(std::to_string(p.rows[k].count), t.rows[k][1]) << what;
    }
    EXPECT_EQ(summaryText(p), r.summary) << what;
}

TEST(Parts, EnglishTextsAreRenderingsOfTheParts) {
    // The tables are large so that texts reach their limits: 40 vendors on one account, 30 labels
    // of over 300 bytes under one tax ID, and 30 equal names, which make 30 * 29 / 2 = 435 pairs.
    std::string many = "id,name,bank\n", longNames = "id,name,tax\n", lookalikes = "id,name\n";
    for (int k = 0; k < 40; ++k) many += "V" + std::to_string(k) + ",Firm" + std::to_string(k) + ",GB-0001\n";
    for (int k = 0; k < 30; ++k) longNames += "L" + std::to_string(k) + "," + std::string(300, 'q') + ",T-9999\n";
    for (int k = 0; k < 30; ++k) lookalikes += "A" + std::to_string(k) + ",Acme Holdings\n";
    const struct {
        const char* what;
        Inputs run;
    } cases[] = {
        {"sample", mapped(std::string(vendorSampleCsv()), std::string(staffSampleCsv()))},
        {"forty on one account, all names alike", mapped(many)},
        {"long labels cut and details folded", mapped(longNames)},
        {"look-alikes counted", mapped(lookalikes)},
    };
    for (const auto& c : cases) expectTextsFromParts(analyzeVendors(c.run.tables, c.run.choices), c.what);
}

TEST(Parts, HoldWhatTheTextsName) {
    // V-1 and V-2 share the tax key de111 and have names one letter apart, V-1 has no account, and
    // the phone of V-3 has the digits of E-7's phone. V-1's own phone, 0113555, matches nobody.
    const Inputs run = mapped("id,name,taxid,bankaccount,phone\n"
                              "V-1,Acme Tools,DE-111,,0113 555\n"
                              "V-2,Acme Tool,de111,B-2,0114 555\n"
                              "V-3,Zenith Paper,DE-333,B-3,0113-555-01\n",
                              "id,name,phone\nE-7,Ann Lee,0113 555 01\n");
    const AuditResult r = analyzeVendors(run.tables, run.choices);
    const AuditParts& p = r.parts;
    // A multiset ignores the order of the issues but still fails when one is held twice.
    std::multiset<std::string> kinds;
    for (const auto& issue : p.issues) kinds.insert(std::string(kindCode(issue.kind)) + "@" + std::to_string(issue.row));
    EXPECT_EQ(kinds, (std::multiset<std::string>{"shared-tax@0", "shared-tax@1", "lookalike@0", "lookalike@1",
                                                 "missing-bank@0", "employee-phone@2"}));
    ASSERT_EQ(p.shared.size(), 1u);
    // The text as written in V-1 is kept beside the normalized key that V-1 and V-2 have in
    // common.
    EXPECT_EQ(p.texts[p.shared[0].shown], "DE-111");
    EXPECT_EQ(p.texts[p.shared[0].key], "de111");
    ASSERT_EQ(p.employeeMatches.size(), 1u);
    const EmployeeMatch& m = p.employeeMatches[0];
    // Rows count from 0 without the header, so V-3 is row 2 and E-7 is row 0.
    EXPECT_EQ(m.vendorRow, 2u);
    EXPECT_EQ(m.employeeRow, 0u);
    EXPECT_EQ(p.texts[m.employee], "E-7 Ann Lee");
    EXPECT_EQ(p.texts[m.key], "011355501");
    EXPECT_EQ(p.texts[m.column], "phone");

    std::map<std::string, std::string> facts;  // kind@row -> vendor|subject|facts
    for (const auto& issue : p.issues) {
        const IssueFacts f = issueFacts(p, issue);
        facts[std::string(f.kind) + "@" + std::to_string(issue.row)] =
            std::string(f.vendor) + "|" + std::string(f.subject) + "|" + std::string(f.facts[0]) + "|" + std::string(f.facts[1]);
    }
    EXPECT_EQ(facts["shared-tax@1"], "V-2||de111|");
    // For a look-alike the subject is the other vendor's ID, and the facts are the two name keys,
    // here the row's own first.
    EXPECT_EQ(facts["lookalike@0"], "V-1|V-2|acme tools|acme tool");
    EXPECT_EQ(facts["employee-phone@2"], "V-3|011355501|011355501|");
    EXPECT_EQ(facts["missing-bank@0"], "V-1|||");

    for (const auto& f : p.findings)
        if (f.kind == PartKind::lookalike) EXPECT_EQ(nameKeyDistance(p.nameKeys[f.a], p.nameKeys[f.b]), 1u);
}

TEST(Parts, OtherWordingsRenderTheSameParts) {
    // V-1 and V-2 share a tax ID, which gives the finding and their row issues; V-3 has none and
    // gives the third row.
    const Inputs run = mapped("id,name,taxid\nV-1,Acme,DE-111\nV-2,Borealis,DE-111\nV-3,Cobalt,\n");
    const AuditResult r = analyzeVendors(run.tables, run.choices);
    const std::map<std::string_view, std::string_view> german = {
        {wording::kSharesTax, "Gleiche USt-IdNr. wie {vendors}"},
        {wording::kShareTaxTitle, "{n} Lieferanten teilen eine USt-IdNr."},
        {wording::kNoTax, "Keine USt-IdNr."},
        {wording::kDetailsSeparator, " | "},
    };
    TextStyle style;
    // Templates are looked up by their English text, and one without a translation comes back
    // unchanged. The lambda refers to the map, so the map must outlive the style.
    style.wording = [&](std::string_view english) {
        const auto it = german.find(english);
        return it == german.end() ? english : it->second;
    };
    // The "#" shows that a count passes through this hook on its way into {n}: 2 becomes "#2".
    style.number = [](uint64_t n, bool) { return "#" + std::to_string(n); };
    const AuditParts& p = r.parts;
    EXPECT_EQ(findingTitle(p, p.findings[0], style), "#2 Lieferanten teilen eine USt-IdNr.");
    EXPECT_EQ(rowDetails(p, issuesOfRow(p, 0), kMaxDetailsBytes, style), "Gleiche USt-IdNr. wie V-2 Borealis");
    EXPECT_EQ(rowDetails(p, issuesOfRow(p, 2), kMaxDetailsBytes, style), "Keine USt-IdNr.");
}

TEST(Parts, FillReplacesNamedPlaceholdersOnce) {
    const struct {
        std::string_view tpl;
        std::string expected;
    } cases[] = {
        {"{a} and {b}", "1 and {a}"},       // an inserted value is not searched again
        {"{missing} {a}", "{missing} 1"},   // a placeholder without a value stays
        {"no placeholders", "no placeholders"},
        {"open { brace", "open { brace"},
        {"{a}{a}", "11"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Both values are given in each case, so a template may use one, both or neither.
        fill(out, c.tpl, {{"a", "1"}, {"b", "{a}"}});
        EXPECT_EQ(out, c.expected) << c.tpl;
    }
    std::set<std::string_view> seen;
    // The English text is the lookup key for translations, so a second template with the same text
    // could not be told apart; insert reports such a repeat as false.
    for (const auto& t : textTemplates()) EXPECT_TRUE(seen.insert(t.english).second) << t.english;
    // A kind's texts are translated only when listed among the templates.
    for (const KindInfo& kind : kKinds) {
        // A kind may leave either text empty, and then there is nothing to look up.
        if (!kind.issue.empty()) EXPECT_TRUE(seen.count(kind.issue)) << kind.code;
        if (!kind.findingTitle.empty()) EXPECT_TRUE(seen.count(kind.findingTitle)) << kind.code;
    }
}

} // namespace
} // namespace corvanel::audit
