// The Review page's table over a small result: rows and their statuses, filters, sorts and search,
// clusters, a vendor's issues in full with why, and decisions taken, stored and re-applied.
#include "review/review_table.hpp"
#include "review/review_texts.hpp"

#include "audit/audit.hpp"
#include "mapping/mapping.hpp"
#include "test_support.hpp"
#include "workspace/descriptor.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvanel::review {
namespace {

std::shared_ptr<const AuditResult> audited(const std::string& vendors, const std::string& staff = "") {
    TableMap tables;
    ColumnChoices choices;
    tables.set("vendors", testing::table(vendors));
    if (!staff.empty()) tables.set("staff", testing::table(staff, "s.csv"));
    for (const auto& f : toolDescriptor().fields) choices.set(f.key, "");
    mapping::autoMapColumns(tables, choices, toolDescriptor().fields);
    return std::make_shared<const AuditResult>(audit::analyzeVendors(tables, choices));
}

// Seven vendors: V1-V3 look alike (V1 ~ V2, V1 ~ V3; V2 and V3 are too far apart), V1 and V2 share a
// tax ID, V4 uses a personal mailbox, V5 is clean, V6 lacks a tax ID, V7's bank account is employee
// E-1's. Table rows: V1 V2 V3 V4 V6 V7.
std::string vendors(std::string_view sharedTax = "T-100") {
    return "id,name,tax_id,bank_account,email\n"
           "V1,Acme Holdings," + std::string(sharedTax) + ",GB-100001,a@acme.com\n"
           "V2,Acme Holding," + std::string(sharedTax) + ",GB-100002,b@acme.com\n"
           "V3,Acme Holdngs,T-300,GB-100003,c@acme.com\n"
           "V4,Zenith Supplies,T-400,GB-100004,zenith@gmail.com\n"
           "V5,Bolt Parts,T-500,GB-100005,bolt@bolt.com\n"
           "V6,Clear Water,,GB-100006,cw@cw.com\n"
           "V7,Delta Foods,T-700,GB-777777,d@delta.com\n";
}
const std::string kStaff = "employee,name,bank_account\nE-1,Eve Marsh,GB-777777\n";
enum : uint32_t { V1, V2, V3, V4, V6, V7 };

using Rows = std::vector<uint32_t>;

TEST(ReviewTable, RowsClustersAndWhyEachIssueWasRaised) {
    const ReviewTable table(audited(vendors(), kStaff));
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table.label(V4), "V4 Zenith Supplies");
    EXPECT_EQ(table.row(V1).kinds, kindBit(PartKind::sharedTax) | kindBit(PartKind::lookalike));
    EXPECT_EQ(table.row(V1).issueCount, 3u);
    EXPECT_EQ(table.row(V4).kinds, kindBit(PartKind::personalEmail));
    EXPECT_EQ(table.row(V7).kinds, kindBit(PartKind::employeeBank));
    EXPECT_EQ(table.rowOfVendor(4), ReviewTable::kNoRow);  // V5 is clean
    EXPECT_EQ(table.rowOfVendor(5), V6);

    // V2 and V3 are joined through V1 although they do not look alike themselves.
    ASSERT_EQ(table.clusterCount(), 1u);
    EXPECT_EQ(Rows(table.clusterRows(0).begin(), table.clusterRows(0).end()), (Rows{V1, V2, V3}));
    EXPECT_EQ(table.row(V3).cluster, 0u);
    EXPECT_EQ(table.row(V4).cluster, kNoCluster);
    EXPECT_TRUE(table.clusterRows(1).empty());

    const VendorDetail v1 = table.detail(V1);
    ASSERT_EQ(v1.issues.size(), 3u);
    EXPECT_EQ(v1.label, "V1 Acme Holdings");
    EXPECT_EQ(v1.cluster, 0u);
    EXPECT_EQ(v1.issues[0].kind, PartKind::sharedTax);
    EXPECT_EQ(v1.issues[0].text, "Shares tax ID with V2 Acme Holding");
    EXPECT_EQ(v1.issues[0].why.value, "T-100");
    EXPECT_EQ(v1.issues[0].why.otherRows, Rows{V2});
    const IssueWhy& alike = v1.issues[2].why;
    EXPECT_EQ(v1.issues[2].text, "Name looks like V3 Acme Holdngs");
    EXPECT_EQ(alike.otherRows, Rows{V3});
    EXPECT_FALSE(alike.nameKey.empty());
    EXPECT_NE(alike.nameKey, alike.otherNameKey);
    EXPECT_EQ(alike.distance, 1u);
    EXPECT_NEAR(alike.similarity, 1.0 - 1.0 / 12.0, 1e-9);

    const VendorDetail v7 = table.detail(V7);
    ASSERT_EQ(v7.issues.size(), 1u);
    EXPECT_EQ(v7.issues[0].why.employee, "E-1 Eve Marsh");
    EXPECT_EQ(v7.issues[0].why.field, "bankaccount");  // the column key
    EXPECT_EQ(v7.issues[0].why.employeeValue, "GB-777777");
    EXPECT_FALSE(v7.issues[0].decided);

    // A wording renders the detail's texts; names and values stay as they are.
    audit::TextStyle loud;
    loud.wording = [](std::string_view english) { return english == audit::wording::kSharesTax ? "TAX {vendors}!" : english; };
    EXPECT_EQ(table.detail(V2, loud).issues[0].text, "TAX V1 Acme Holdings!");
    EXPECT_TRUE(table.detail(99).issues.empty());
}

TEST(ReviewTable, DetailNamesEveryVendorOfASharedValue) {
    std::string csv = "id,name,bank_account\n";
    for (int k = 0; k < 30; ++k) csv += "S" + std::to_string(k) + ",Firm number " + std::string(k, 'x') + ",GB-555555\n";
    const ReviewTable table(audited(csv));
    ASSERT_EQ(table.size(), 30u);
    ASSERT_NE(table.result()->tables[0].rows[0][2].find("more"), std::string::npos);  // the table's text is cut
    const IssueDetail issue = table.detail(0).issues.at(0);
    EXPECT_EQ(issue.why.otherRows.size(), 29u);
    EXPECT_EQ(issue.text.find("more"), std::string::npos);
    for (uint32_t r = 1; r < 30; ++r) EXPECT_NE(issue.text.find(table.label(r)), std::string::npos) << r;
}

TEST(ReviewTable, ViewsFilterSortAndSearch) {
    const ReviewTable table(audited(vendors(), kStaff));
    const auto severities = [](std::initializer_list<Severity> list) {
        ReviewFilter f;
        f.severities = 0;
        for (Severity s : list) f.severities |= severityBit(s);
        return f;
    };
    const auto kinds = [](KindMask mask) {
        ReviewFilter f;
        f.kinds = mask;
        return f;
    };
    const struct {
        const char* what;
        ReviewFilter filter;
        ReviewSort sort;
        bool descending;
        std::string_view search;
        Rows expected;
    } cases[] = {
        {"everything in table order", {}, ReviewSort::table, false, "", {V1, V2, V3, V4, V6, V7}},
        {"table order reversed", {}, ReviewSort::table, true, "", {V7, V6, V4, V3, V2, V1}},
        {"low only", severities({Severity::low}), ReviewSort::table, false, "", {V3, V4}},
        {"no severity", severities({}), ReviewSort::table, false, "", {}},
        {"shared tax", kinds(kindBit(PartKind::sharedTax)), ReviewSort::table, false, "", {V1, V2}},
        {"look-alike or employee", kinds(kindBit(PartKind::lookalike) | kindBit(PartKind::employeeBank)),
         ReviewSort::table, false, "", {V1, V2, V3, V7}},
        {"search in any cell, trimmed, any case", {}, ReviewSort::table, false, "  ACME holdingS ", {V1, V2, V3}},
        {"search in details", {}, ReviewSort::table, false, "no tax", {V6}},
        {"search with no match", {}, ReviewSort::table, false, "zzz", {}},
        {"search does not run across cells", {}, ReviewSort::table, false, "holdings3", {}},
        {"count, most first, ties in table order", {}, ReviewSort::count, true, "", {V1, V2, V3, V4, V6, V7}},
        {"count, fewest first", {}, ReviewSort::count, false, "", {V3, V4, V6, V7, V2, V1}},
        {"vendor descending", {}, ReviewSort::vendor, true, "", {V7, V6, V4, V3, V2, V1}},
        {"severity, high first", {}, ReviewSort::severity, false, "", {V1, V2, V6, V7, V3, V4}},
        {"severity, low first, ties in table order", {}, ReviewSort::severity, true, "", {V3, V4, V1, V2, V6, V7}},
        {"kinds: shared tax first, then look-alike", {}, ReviewSort::kinds, false, "", {V1, V2, V3, V6, V4, V7}},
        {"filter, search and sort together", severities({Severity::high}), ReviewSort::vendor, true, "acme", {V2, V1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.view(c.filter, c.sort, c.descending, c.search), c.expected) << c.what;
    EXPECT_TRUE(ReviewTable().view({}).empty());


}

// Within a severity, look-alikes whose other vendor also shares a detail with them come first: the
// Bolt pair shares a phone, the Acme names only look alike; all are of medium severity.
TEST(ReviewTable, EvidenceRanksCorroboratedLookAlikesFirst) {
    const ReviewTable table(audited("id,name,phone\n"
                                    "A1,Acme Holdings,555-0101\n"
                                    "A2,Acme Holding,555-0102\n"
                                    "A3,Acme Holdngs,555-0103\n"
                                    "A4,Acme Holdins,555-0104\n"
                                    "B1,Bolt Trading,555-0200\n"
                                    "B2,Bolt Tradin,555-0200\n"));
    const auto ranked = table.view({}, ReviewSort::evidence);
    ASSERT_EQ(ranked.size(), 6u);
    const auto vendor = [&](size_t place) { return std::string(table.label(ranked[place])).substr(0, 2); };
    for (size_t i = 1; i < ranked.size(); ++i) EXPECT_LE(table.row(ranked[i - 1]).severity, table.row(ranked[i]).severity);
    EXPECT_EQ(vendor(0), "B1");
    EXPECT_EQ(vendor(1), "B2");
    // Then, within a severity, the closest names first.
    for (size_t i = 3; i < ranked.size(); ++i)
        if (table.row(ranked[i - 1]).severity == table.row(ranked[i]).severity) {
            const auto best = [&](uint32_t r) {
                double s = 0;
                for (const auto& issue : table.detail(r).issues) s = std::max(s, issue.why.similarity);
                return s;
            };
            EXPECT_GE(best(ranked[i - 1]) + 1e-3, best(ranked[i])) << vendor(i - 1) << " " << vendor(i);
        }
}

std::vector<Status> statuses(const ReviewTable& table) {
    std::vector<Status> out;
    for (size_t k = 0; k < table.result()->parts.issues.size(); ++k) out.push_back(table.issueStatus(static_cast<uint32_t>(k)));
    return out;
}

TEST(ReviewTable, DecisionsSetStatusesAndComeBackOpenWhenFactsChange) {
    ReviewTable table(audited(vendors(), kStaff));
    std::vector<Decision> stored;
    const auto decide = [&](Rows rows, IssueSelector which, Status status, std::string note) {
        std::vector<Decision> made = table.decide(rows, which, status, note, "ana", 1000 + static_cast<int64_t>(stored.size()));
        // As the store keeps them: the latest decision of each issue.
        for (const Decision& d : made) {
            std::erase_if(stored, [&](const Decision& old) { return old.key == d.key; });
            stored.push_back(d);
        }
        return made;
    };

    const auto dismissed = decide({V4}, {}, Status::notAnIssue, "known mailbox");
    ASSERT_EQ(dismissed.size(), 1u);
    EXPECT_EQ(dismissed[0].key, (IssueKey{"V4", "personal-email", ""}));
    EXPECT_EQ(dismissed[0].note, "known mailbox");
    EXPECT_EQ(table.row(V4).status, RowStatus::notAnIssue);
    EXPECT_EQ(table.hiddenRows(), Rows{V4});
    ReviewFilter hide;
    hide.hideDismissed = true;
    EXPECT_EQ(table.view(hide), (Rows{V1, V2, V3, V6, V7}));

    // Deciding V1's look-alikes decides V1's side of both pairs only: V2 and V3 keep their own.
    const auto pairs = decide({V1}, {kindBit(PartKind::lookalike)}, Status::confirmed, "");
    ASSERT_EQ(pairs.size(), 2u);
    for (const Decision& d : pairs) EXPECT_EQ(d.key.vendor, "V1");
    EXPECT_EQ(table.row(V1).status, RowStatus::mixed);
    EXPECT_EQ(table.row(V2).status, RowStatus::open);
    EXPECT_EQ(table.row(V3).status, RowStatus::open);

    // One issue of one row: the shared tax ID of V1. Its finding stays until V2's is dismissed too.
    decide({V1}, {kAllKinds, 0}, Status::notAnIssue, "same group");
    EXPECT_EQ(table.detail(V1).issues[0].status, Status::notAnIssue);
    EXPECT_EQ(table.detail(V1).issues[0].note, "same group");
    EXPECT_EQ(table.detail(V1).issues[1].status, Status::confirmed);
    const auto finding = [&](PartKind kind, uint32_t b) {
        const auto& all = table.result()->parts.findings;
        for (size_t f = 0; f < all.size(); ++f)
            if (all[f].kind == kind && (kind != PartKind::lookalike || all[f].b == b)) return f;
        ADD_FAILURE() << "no such finding";
        return all.size();
    };
    const size_t sharedTax = finding(PartKind::sharedTax, 0), v1v2 = finding(PartKind::lookalike, 1),
                 v1v3 = finding(PartKind::lookalike, 2), employee = finding(PartKind::employeeBank, 0);
    EXPECT_FALSE(table.findingDismissed(sharedTax));
    decide({V2}, {kindBit(PartKind::sharedTax)}, Status::notAnIssue, "");
    EXPECT_TRUE(table.findingDismissed(sharedTax));
    EXPECT_FALSE(table.findingDismissed(v1v2));  // confirmed
    // V2 dismissing its side of the pair leaves V1's "Confirmed" as it was.
    decide({V2}, {kindBit(PartKind::lookalike)}, Status::notAnIssue, "");
    EXPECT_EQ(table.detail(V1).issues[1].status, Status::confirmed);
    EXPECT_FALSE(table.findingDismissed(v1v2));
    decide({V1}, {kAllKinds, 1}, Status::notAnIssue, "");
    EXPECT_TRUE(table.findingDismissed(v1v2));
    EXPECT_FALSE(table.findingDismissed(v1v3));
    EXPECT_FALSE(table.findingDismissed(employee));
    decide({V7}, {}, Status::notAnIssue, "");
    EXPECT_TRUE(table.findingDismissed(employee));
    decide({V7}, {}, Status::open, "");

    ReviewFilter mixed;
    mixed.statuses = statusBit(RowStatus::mixed);
    EXPECT_EQ(table.view(mixed), (Rows{V1}));
    const ReviewCounts counts = table.counts();
    EXPECT_EQ(counts.notAnIssue, 5u);  // V4, both shared tax IDs, V1 ~ V2 on both sides
    EXPECT_EQ(counts.confirmed, 1u);   // V1 ~ V3 on V1's side
    EXPECT_EQ(counts.reviewed, 6u);

    // A reopening is recorded like any decision.
    decide({V4}, {}, Status::open, "");
    EXPECT_EQ(table.row(V4).status, RowStatus::open);
    EXPECT_EQ(table.hiddenRows(), Rows{V2});

    // The same run with the stored decisions: every status as decided.
    const ReviewTable reopened(table.result(), std::make_unique<DecisionIndex>(stored).get());
    EXPECT_EQ(statuses(reopened), statuses(table));
    EXPECT_EQ(reopened.counts().reviewed, 5u);  // V4 reopened

    // A later run where V1 and V2 share another tax ID: those issues are open again and marked
    // changed, the note still shown; the look-alikes rest on the same names and keep their status.
    const DecisionIndex index(stored);
    const ReviewTable later(audited(vendors("T-999"), kStaff), &index);
    const VendorDetail v1 = later.detail(V1);
    EXPECT_EQ(v1.issues[0].status, Status::open);
    EXPECT_TRUE(v1.issues[0].changed);
    EXPECT_TRUE(v1.issues[0].decided);
    EXPECT_EQ(v1.issues[0].note, "same group");
    EXPECT_EQ(v1.issues[2].status, Status::confirmed);
    EXPECT_FALSE(v1.issues[2].changed);
    EXPECT_TRUE(later.row(V1).changed);
    EXPECT_FALSE(later.row(V3).changed);
    ReviewFilter changedOnly;
    changedOnly.changedOnly = true;
    EXPECT_EQ(later.view(changedOnly), (Rows{V1, V2}));
    EXPECT_EQ(later.row(V3).status, RowStatus::open);  // never decided on its side
    EXPECT_EQ(later.detail(V2).issues[1].status, Status::notAnIssue);

    // Decisions of issues the run does not have change nothing.
    ReviewTable other(table.result());
    other.apply(std::vector<Decision>{{{"V9", "personal-email", ""}, 1, Status::confirmed, "", "ana", 1}});
    EXPECT_EQ(other.counts().reviewed, 0u);
}

// Rows with one vendor key are one vendor to a decision: the store keeps one decision per key.
TEST(ReviewTable, VendorsSharingAnIdShareTheirDecisions) {
    std::string csv = "id,name,tax_id\nV1,Acme,\nV1,Zenith,\nV2,Bolt,\n";
    for (int k = 0; k < 3000; ++k) csv += "X,Firm " + std::to_string(k) + "qz,\n";  // one key for 3,000 rows
    ReviewTable table(audited(csv));
    ASSERT_EQ(table.size(), 3003u);
    const auto rowOf = [&](uint32_t vendor) { return table.rowOfVendor(vendor); };
    const uint32_t first[] = {rowOf(0)};
    EXPECT_EQ(table.decide(first, {kindBit(PartKind::missingTax)}, Status::notAnIssue, "", "ana", 1).size(), 1u);
    EXPECT_EQ(table.row(rowOf(0)).status, RowStatus::notAnIssue);
    EXPECT_EQ(table.row(rowOf(1)).status, RowStatus::notAnIssue);
    EXPECT_EQ(table.row(rowOf(2)).status, RowStatus::open);
    const uint32_t shared[] = {rowOf(3)};
    table.decide(shared, {kindBit(PartKind::missingTax)}, Status::confirmed, "", "ana", 2);
    EXPECT_EQ(table.issueStatus(table.detail(rowOf(3002)).issues.back().issue), Status::confirmed);
    EXPECT_EQ(table.counts().confirmed, 3000u);
}

TEST(ReviewTexts, LinesOfTheResultsViewAndTheDetailPane) {
    EXPECT_EQ(reviewedLine({1203, 1150, 53}), "1,203 reviewed: 1,150 not an issue, 53 confirmed");
    EXPECT_EQ(clusterTitle(7), "7 vendors look alike");
    EXPECT_EQ(kindText(PartKind::lookalikeMore), "Look-alike name");
    EXPECT_EQ(kindText(PartKind::employeeAddress), "Employee address");
    EXPECT_EQ(rowStatusText(RowStatus::mixed), "Mixed");
    EXPECT_EQ(statusText(Status::notAnIssue), "Not an issue");
    EXPECT_EQ(decisionTime(0), "1970-01-01 00:00 UTC");
    EXPECT_EQ(decisionTime(1'741'356'359'999), "2025-03-07 14:05 UTC");
    EXPECT_EQ(decisionTimeIso(1'741'356'359'999), "2025-03-07T14:05:59Z");

    ReviewTable table(audited(vendors(), kStaff));
    const VendorDetail v1 = table.detail(V1);
    EXPECT_EQ(whyLines(v1.issues[0]), (std::vector<std::string>{"Shared value: T-100", "Other vendors with this value"}));
    const std::vector<std::string> alike = whyLines(v1.issues[1]);
    ASSERT_EQ(alike.size(), 2u);
    EXPECT_EQ(alike[1], "Edit distance 1, 92% similar");
    EXPECT_EQ(whyLines(table.detail(V7).issues[0]),
              (std::vector<std::string>{"Employee E-1 Eve Marsh, field bankaccount", "Matched value: GB-777777"}));
    EXPECT_TRUE(whyLines(table.detail(V6).issues[0]).empty());
    EXPECT_EQ(decidedLine(table.detail(V6).issues[0]), "");
    const uint32_t v6[] = {V6};
    table.decide(v6, {}, Status::confirmed, "", "ana", 1'741'356'300'000);
    EXPECT_EQ(decidedLine(table.detail(V6).issues[0]), "Decided by ana, 2025-03-07 14:05 UTC");

    // Every template is worded through the style, numbers through its number.
    audit::TextStyle style;
    style.wording = [](std::string_view english) -> std::string_view {
        return english == wording::kReviewedLine ? "{confirmed}/{dismissed}/{reviewed}" : "?";
    };
    style.number = [](uint64_t n, bool) { return "#" + std::to_string(n); };
    EXPECT_EQ(reviewedLine({3, 2, 1}, style), "#1/#2/#3");
    EXPECT_EQ(clusterTitle(7, style), "?");
    EXPECT_EQ(kindText(PartKind::sharedTax, style), "?");
    for (const audit::Template& t : reviewTemplates()) EXPECT_FALSE(t.context.empty()) << t.english;
    for (const KindInfo& kind : kKinds) {
        const auto templates = reviewTemplates();
        EXPECT_TRUE(std::any_of(templates.begin(), templates.end(), [&](const auto& t) { return t.english == kind.chip; }))
            << kind.code;
    }
}

} // namespace
} // namespace corvanel::review
