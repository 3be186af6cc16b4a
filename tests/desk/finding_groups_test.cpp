// Findings grouped by kind when there are many: headings with counts, opened and closed by the
// keyboard, mouse or assistive technology.
#include "desk_fixture.hpp"

#include <QAbstractItemModelTester>
#include <QAccessible>

namespace corvanel::desk_test {
namespace {

// A result with `tax` shared-tax findings (high), `pairs` look-alike findings and `staff`
// employee matches (medium), each with the part that says its kind.
AuditResult manyFindings(int tax, int pairs, int staff) {
    AuditResult r;
    // Adds to both lists at once so that a finding and its part share an index.
    auto add = [&r](Severity s, PartKind kind, const std::string& title) {
        r.findings.push_back({s, title, "detail of " + title, std::nullopt});
        FindingPart part;
        part.kind = kind;
        r.parts.findings.push_back(part);
    };
    for (int i = 0; i < tax; ++i) add(Severity::high, PartKind::sharedTax, std::to_string(i + 2) + " vendors share one tax ID");
    for (int i = 0; i < pairs; ++i) add(Severity::medium, PartKind::lookalike, "Possible duplicate vendor");
    // Any look-alikes bring one extra finding of the tail kind, so `pairs` of 6 yields 7 findings
    // in that group.
    if (pairs > 0) add(Severity::medium, PartKind::lookalikeTail, "Possible duplicate vendor");
    // Staff matches alternate between the phone and the bank kind, and the tests expect both under
    // one heading.
    for (int i = 0; i < staff; ++i)
        add(Severity::medium, i % 2 ? PartKind::employeeBank : PartKind::employeePhone, "V" + std::to_string(i) + " matches an employee");
    return r;
}

// Stands in for the audit by returning whatever `result` holds at the moment of the call, so one
// workspace can be run with several results. The lambda captures this, so the object must stay
// where it was built.
struct CannedTool {
    AuditResult result;
    ToolDescriptor descriptor = toolDescriptor();
    CannedTool() {
        descriptor.analyze = [this](const TableMap&, const ColumnChoices&, const ProgressFn&) { return result; };
    }
};

// Member order matters: the workspace uses a descriptor that points back into `tool`, and the
// models use the workspace, so each is built after what it needs and destroyed before it.
class FindingGroupsModelTest : public ::testing::Test {
protected:
    CannedTool tool;
    AuditWorkspace workspace{tool.descriptor, std::make_shared<SyncJobRunner>()};
    screens::ScreenModels models{workspace, std::make_shared<FakeDialogs>()};
    screens::ResultsModel& model = *models.results();

    void runWith(AuditResult r) {
        tool.result = std::move(r);
        // The sample only makes a run possible. Its contents have no effect, because the canned
        // analysis ignores its arguments.
        workspace.loadSample();
        models.home()->run(false, models.home());
        ASSERT_TRUE(model.hasResult());
    }
    QStringList rowsOf(const char* role) const {
        const auto* m = model.findings();
        // Looks the role up by its QML name, with -1 for a name the model does not have. Values
        // are read as text, so booleans compare as "true" and "false".
        const int id = m->roleNames().key(role, -1);
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i) out << m->data(m->index(i, 0), id).toString();
        return out;
    }
};

// A vendor file whose vendors share tax IDs in pairs: `pairs` findings, names far apart.
QByteArray pairedTaxIds(int pairs) {
    QByteArray csv = "name,tax_id\n";
    // A fixed seed gives the same names in every run, and unsigned overflow simply wraps. Letters
    // come from the upper bits because the low bits of such a generator repeat quickly.
    uint32_t seed = 7;
    for (int i = 0; i < 2 * pairs; ++i) {
        QByteArray name;
        for (int c = 0; c < 12; ++c) {
            seed = seed * 1103515245u + 12345u;
            name += char('a' + (seed >> 16) % 26);
        }
        // Integer division gives rows 0 and 1 the number 100000, rows 2 and 3 the number 100001,
        // and so on.
        csv += name + "," + QByteArray::number(100000 + i / 2) + "\n";
    }
    return csv;
}

} // namespace

TEST_F(FindingGroupsModelTest, MoreThanTwentyFindingsBecomeCollapsedGroupsWithCounts) {
    // The tester stays attached through all the runs and aborts if the model's signals and row
    // counts ever disagree while results are swapped.
    QAbstractItemModelTester tester(model.findings(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        int tax, pairs, staff;
        QStringList titles;
        QStringList counts;
    };
    const Case cases[] = {
        // 20 findings: listed one by one.
        {12, 5, 2, {}, {}},
        // 21: three headings in order of their first finding, each with the highest severity in it.
        {12, 6, 2, {"Vendors sharing a tax ID", "Possible duplicate vendors", "Vendors matching an employee"}, {"12", "7", "2"}},
        {0, 30, 0, {"Possible duplicate vendors"}, {"31"}},
    };
    for (const Case& c : cases) {
        runWith(manyFindings(c.tax, c.pairs, c.staff));
        // The tail finding counts too: 12 + 5 + 1 + 2 is 20 and stays a list, while 12 + 6 + 1 + 2
        // is 21 and is grouped.
        const int total = c.tax + c.pairs + (c.pairs > 0) + c.staff;
        if (c.titles.isEmpty()) {
            EXPECT_EQ(model.findings()->count(), total);
            // A row that is a finding and not a heading reports a group count of 0.
            EXPECT_EQ(rowsOf("groupCount"), QStringList(total, "0"));
            continue;
        }
        EXPECT_EQ(rowsOf("title"), c.titles) << total;
        EXPECT_EQ(rowsOf("groupCount"), c.counts) << total;
        EXPECT_EQ(rowsOf("expanded"), QStringList(c.titles.size(), "false"));
    }
    runWith(manyFindings(12, 6, 2));
    EXPECT_EQ(rowsOf("severity"), QStringList({"high", "medium", "medium"}));
}

TEST_F(FindingGroupsModelTest, OpeningAGroupListsItsFindingsUnderItsHeadingAndFiltersApplyFirst) {
    runWith(manyFindings(15, 10, 4));
    model.toggleFindingGroup("lookalike");
    QStringList expected = {"Vendors sharing a tax ID", "Possible duplicate vendors"};
    for (int i = 0; i < 11; ++i) expected << "Possible duplicate vendor";
    expected << "Vendors matching an employee";
    EXPECT_EQ(rowsOf("title"), expected);
    // Rows 1 to 12 are the heading and its 11 findings, and they all carry the group's key.
    EXPECT_EQ(rowsOf("groupKey").mid(1, 12), QStringList(12, "lookalike"));
    EXPECT_EQ(rowsOf("expanded").mid(0, 2), QStringList({"false", "true"}));
    model.toggleFindingGroup("lookalike");
    EXPECT_EQ(model.findings()->count(), 3);

    // The severity filter narrows first: 15 high findings are few enough to list.
    model.toggleSeverity("high");
    EXPECT_EQ(model.findings()->count(), 15);
    EXPECT_EQ(rowsOf("groupKey"), QStringList(15, ""));
    // The second toggle lifts the filter, and the next line opens a group so that the following
    // run has an open group to close.
    model.toggleSeverity("high");
    model.toggleFindingGroup("shared-tax");
    // A new result starts with every group closed.
    runWith(manyFindings(15, 10, 4));
    EXPECT_EQ(model.findings()->count(), 3);
}

// The cap applies to the findings and not to the heading: 300 findings and one heading make 301
// rows.
TEST_F(FindingGroupsModelTest, AnOpenGroupIsCappedLikeTheList) {
    runWith(manyFindings(310, 0, 0));
    model.toggleFindingGroup("shared-tax");
    EXPECT_EQ(model.findings()->count(), 301);
    EXPECT_EQ(model.findingsNote(), "Showing 300 of 310. The printable report lists them all.");
}

using FindingGroupsScreenTest = DeskTest;

TEST_F(FindingGroupsScreenTest, HeadingsOpenByKeyboardAndAssistiveTechnologyAndLeaveTheTableInReach) {
    start();
    // The answer has to be queued before the click, because the fake dialog replies at once and
    // treats an empty queue as a cancel.
    dialogs->openAnswers.push_back(writeFile("v.csv", pairedTaxIds(25)));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    click("runButton");
    ASSERT_TRUE(results().hasResult());
    QQuickItem* heading = item("findingGroup-shared-tax");
    ASSERT_TRUE(heading && heading->isVisible());
    // items() lists visible items first, so a hidden first card means that no card is showing.
    EXPECT_EQ(items("finding").front()->isVisible(), false);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(heading);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Vendors sharing a tax ID, 25");
    EXPECT_TRUE(face->state().checkable);
    EXPECT_FALSE(face->state().checked);
    // The table follows a few headings, not 25 cards.
    EXPECT_LT(item("issueTableSection")->y(), 700);

    heading->forceActiveFocus();
    QTest::keyClick(view.get(), Qt::Key_Return);
    // One heading plus its 25 findings.
    EXPECT_EQ(results().findings()->count(), 26);
    // Fetched again because the changed list may have replaced the heading's item.
    heading = item("findingGroup-shared-tax");
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(heading)->state().checked);
    const auto cards = items("finding");
    ASSERT_TRUE(cards.front()->isVisible());
    EXPECT_EQ(accessibleName(cards.front()), "2 vendors share one tax ID");

    // Goes through the accessibility interface with no key or mouse event, as a screen reader
    // would, and closes the group again so that only the heading is left.
    QAccessible::queryAccessibleInterface(heading)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(results().findings()->count(), 1);
}

} // namespace corvanel::desk_test
