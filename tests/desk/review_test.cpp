// The Review page and the review decisions: the store in its file, the results line and the hide
// switch, the list with keyboard, sorting, filters, multi-selection, the detail with links and
// look-alike groups, a refused store, and decisions carried to a later run.
#include "desk_fixture.hpp"
#include "review/decision_store.hpp"
#include "screens/review/review_model.hpp"
#include "screens/review/review_session.hpp"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QFile>

#include <set>

namespace corvanel::desk_test {
namespace {

// Six vendors: V1 and V2 share a tax ID, V3, V4 and V5 have look-alike names, V6 has no bank account.
const QByteArray kMaster =
    "id,name,tax_id,bank\n"
    "V1,Quill Stationers,GB100,B1\n"
    "V2,Harbour Freight,GB100,B2\n"
    "V3,Northwind Trading Ltd,GB300,B3\n"
    "V4,Northwind Tradng Ltd,GB400,B4\n"
    "V5,Northwind Tradin Ltd,GB500,B5\n"
    "V6,Zephyr Cleaning,GB600,\n";

class ReviewTest : public DeskTest {
protected:
    screens::ReviewSession& session() const { return *context->reviews(); }
    screens::ReviewModel& page() const { return *context->reviewPage(); }

    void startAndRun(const QByteArray& csv, int width = 1280, QStringList locales = {QStringLiteral("en-US")},
                     int height = 800) {
        start(width, height, locales);
        session().waitUntilOpen();
        run(csv);
    }
    void run(const QByteArray& csv) {
        dialogs->openAnswers.push_back(writeFile("master.csv", csv));
        click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
        click("runButton");
        ASSERT_TRUE(results().hasResult());
    }
    void openReview() {
        ASSERT_TRUE(shown("reviewAllButton"));
        click("reviewAllButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("reviewPage"); }));
        settle();
    }
    // Waits for the page transition to end, so that clicks land where the items will stay.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !item("pages")->property("busy").toBool(); }));
        QCoreApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view.get(), Qt::Key(k), mods); }
    // The vendors of the list, as it shows them.
    QStringList vendors() const { return column("vendor"); }
    QStringList statuses() const { return column("status"); }
    QStringList column(const char* role) const {
        const auto* m = page().rows();
        const int id = m->roleNames().key(role, -1);
        QStringList out;
        for (int i = 0; i < m->rowCount(); ++i) out << m->data(m->index(i, 0), id).toString();
        return out;
    }
    QStringList issueTexts() const {
        QStringList out;
        for (const auto& row : page().issues()->rows()) out << row.text;
        return out;
    }
    std::vector<review::Decision> stored() const { return review::DecisionStore(reviewFile.toStdString()).decisions(); }
};

TEST_F(ReviewTest, ModelsPassTheItemModelTester) {
    startAndRun(kMaster);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{
             page().rows(), page().issues(), page().severityChips(), page().kindChips(), page().statusChips()})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(m, QAbstractItemModelTester::FailureReportingMode::Fatal));
    page().select(0);
    page().sortBy("vendor");
    page().toggleKind("lookalike");
    page().setSearch("north");
    page().select(1);
    page().extend(2);
    ASSERT_TRUE(page().decide("confirmed", "checked"));
    page().toggleKind("lookalike");
    page().setSearch("");
    page().openRow(0);
    run(kMaster);
    workspace().startOver();
}

TEST_F(ReviewTest, KeyboardDecisionsAreStoredCountedAndHiddenOnRequest) {
    startAndRun(kMaster);
    ASSERT_TRUE(session().available());
    EXPECT_EQ(textOf(item("reviewAllButton")), "Review all 6 vendors");
    EXPECT_EQ(textOf(item("reviewCounts")), "0 reviewed: 0 not an issue, 0 confirmed");
    const int tableRows = results().rows()->count();
    openReview();
    EXPECT_EQ(page().rows()->count(), 6);
    ASSERT_EQ(page().currentIndex(), 0);  // the first vendor is current as the page opens
    ASSERT_TRUE(item("reviewRows")->hasActiveFocus());
    const QString first = vendors().value(0);

    key(Qt::Key_N);  // Not an issue
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(page().selectedCount(), 2);
    key(Qt::Key_C);  // Confirmed, both
    EXPECT_EQ(statuses().mid(0, 3), QStringList({"not-an-issue", "confirmed", "confirmed"}));

    const auto decisions = stored();
    EXPECT_GE(decisions.size(), 3u);
    for (const auto& d : decisions) EXPECT_FALSE(d.user.empty());
    EXPECT_GE(review::DecisionStore(reviewFile.toStdString()).history().size(), decisions.size());

    // Back on the results: the line counts issues; the switch hides the vendor marked Not an issue.
    key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("reviewPage"); }));
    settle();
    EXPECT_TRUE(textOf(item("reviewCounts")).contains(" reviewed: 1 not an issue, ")) << textOf(item("reviewCounts")).toStdString();
    click("hideDismissedSwitch");
    EXPECT_TRUE(session().hideDismissed());
    EXPECT_EQ(results().rows()->count(), tableRows - 1);
    for (const auto& row : results().rows()->rows()) EXPECT_NE(row.cells.value(0), first);
    QAccessible::queryAccessibleInterface(item("hideDismissedSwitch"))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(session().hideDismissed());
    EXPECT_EQ(results().rows()->count(), tableRows);
}

TEST_F(ReviewTest, HidingLeavesOutFindingsOnlyWhenEveryIssueBehindThemIsDismissed) {
    startAndRun(kMaster);
    const int findings = results().findings()->count();
    ASSERT_GT(findings, 0);
    page().setSearch("Quill");  // V1: its shared tax ID finding also rests on V2's issue
    page().select(0);
    ASSERT_TRUE(page().decide("not-an-issue", ""));
    session().setHideDismissed(true);
    EXPECT_EQ(results().findings()->count(), findings);
    page().setSearch("");
    page().selectAll();
    ASSERT_TRUE(page().decide("not-an-issue", ""));
    EXPECT_EQ(results().findings()->count(), 0);
    EXPECT_EQ(results().rows()->count(), 0);
    EXPECT_TRUE(shown("reviewCounts"));
    session().setHideDismissed(false);
    EXPECT_EQ(results().findings()->count(), findings);
}

TEST_F(ReviewTest, HeadingsSortAndChipsFilter) {
    startAndRun(kMaster);
    openReview();
    click("sort-vendor");
    QStringList sorted = vendors();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    })) << sorted.join(" | ").toStdString();
    click("sort-vendor");
    EXPECT_TRUE(page().descending());
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(vendors(), sorted);
    EXPECT_EQ(accessibleName(item("sort-vendor")), "Vendor");

    // Each filter is a menu of its choices.
    const auto choose = [&](const char* menu, const char* choice) {
        click(menu);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(choice); }));
        click(choice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(choice); }));
    };
    choose("kindFilterButton", "kindFilter-lookalike");
    EXPECT_EQ(page().rows()->count(), 3);
    EXPECT_EQ(textOf(item("reviewShown")).left(14), "3 of 6 vendors");
    EXPECT_TRUE(item("kindFilterButton")->property("checked").toBool());
    choose("kindFilterButton", "kindFilter-lookalike");
    page().select(0);
    item("reviewRows")->forceActiveFocus();  // the chip took the focus when clicked
    key(Qt::Key_C);
    choose("statusFilterButton", "statusFilter-open");
    EXPECT_EQ(page().rows()->count(), 5);
    EXPECT_EQ(statuses(), QStringList(5, "open"));
}

TEST_F(ReviewTest, DetailShowsEveryIssueInFullWithWhyAndLinksThatSelect) {
    // One tax ID held by 30 vendors: the issue table cuts the names, the detail names them all.
    QByteArray csv = "id,name,tax_id,bank\n";
    for (int i = 0; i < 30; ++i) csv += "V" + QByteArray::number(i) + ",Vendor " + QByteArray(1, char('A' + i % 26)) +
                                        QByteArray::number(i * 7919) + ",GB777,B" + QByteArray::number(i) + "\n";
    startAndRun(csv);
    openReview();
    ASSERT_TRUE(page().hasCurrent());
    const QStringList texts = issueTexts();
    ASSERT_EQ(texts.size(), 1);
    const QString current = page().currentVendor();
    for (int i = 0; i < 30; ++i) {
        const QString name = "Vendor " + QString(QChar('A' + i % 26)) + QString::number(i * 7919);
        if (!current.contains(name)) EXPECT_TRUE(texts[0].contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(texts[0].contains(QChar(0x2026)));  // no "… and N more"
    EXPECT_EQ(textOf(item("issueWhy")), "Shared value: GB777\nOther vendors with this value");
    const auto links = items("relatedLink");
    ASSERT_GE(links.size(), 29u);
    const QString target = accessibleName(links[5]);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(links[5])->role(), QAccessible::Link);
    click(links[5]);
    EXPECT_EQ(page().currentVendor(), target);
}

// An employee match names the employee, the column compared and the value both hold.
TEST_F(ReviewTest, DetailOfAnEmployeeMatchNamesTheEmployeeAndTheValue) {
    start(1280, 800, {QStringLiteral("en-US")});
    session().waitUntilOpen();
    dialogs->openAnswers.push_back(writeFile("staff.csv", "employee,name,bank_account\nE-1,Eve Marsh,GB-777777\n"));
    click(item("inputCard-staff")->findChild<QQuickItem*>("chooseButton"));
    run("id,name,tax_id,bank_account\nV1,Delta Foods,T-700,GB-777777\n");
    openReview();
    ASSERT_TRUE(page().hasCurrent());
    EXPECT_EQ(textOf(item("issueWhy")), "Employee E-1 Eve Marsh, field bankaccount\nMatched value: GB-777777");
}

TEST_F(ReviewTest, LookAlikeGroupIsSelectedAndDecidedAtOnce) {
    startAndRun(kMaster);
    openReview();
    page().setSearch("Northwind");
    page().select(0);
    EXPECT_TRUE(shown("clusterCard"));
    EXPECT_EQ(page().clusterText(), "3 vendors look alike");
    QAccessible::queryAccessibleInterface(item("selectClusterButton"))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page().selectedCount(), 3);
    EXPECT_EQ(page().selectionText(), "3 selected");
    item("noteField")->setProperty("text", "same company, three entries");
    click("decideNotAnIssue");
    EXPECT_EQ(statuses(), QStringList(3, "not-an-issue"));
    const auto decisions = stored();
    EXPECT_GE(decisions.size(), 3u);
    for (const auto& d : decisions) {
        EXPECT_TRUE(d.key.kind.starts_with("lookalike")) << d.key.kind;
        EXPECT_EQ(d.status, review::Status::notAnIssue);
        EXPECT_EQ(d.note, "same company, three entries");
    }
}

TEST_F(ReviewTest, DecisionsCarryToALaterRunAndChangedFactsReopen) {
    startAndRun(kMaster);
    openReview();
    page().selectAll();
    ASSERT_TRUE(page().decide("not-an-issue", "known"));
    const auto before = session().table().counts();
    EXPECT_GT(before.notAnIssue, 0u);

    // A new process on the same file, with V1 and V2 now sharing another tax ID.
    view.reset();
    QByteArray updated = kMaster;
    updated.replace("GB100", "GB101");
    startAndRun(updated);
    const auto after = session().table().counts();
    EXPECT_EQ(after.notAnIssue, before.notAnIssue - 2);  // the two shared-tax issues reopened
    EXPECT_EQ(after.confirmed, 0u);
    openReview();
    page().setSearch("Quill");
    page().select(0);
    ASSERT_EQ(page().issues()->count(), 1);
    const auto& issue = page().issues()->rows()[0];
    EXPECT_EQ(issue.status, "open");
    EXPECT_TRUE(issue.changed);
    EXPECT_TRUE(shown("issueChanged"));
    EXPECT_TRUE(issue.decided.startsWith("Decided by ")) << issue.decided.toStdString();
    QString rowName;
    for (QQuickItem* row : items("reviewRow"))
        if (row->isVisible() && row->property("vendor").toString() == page().currentVendor()) rowName = accessibleName(row);
    EXPECT_TRUE(rowName.endsWith(", Changed since review")) << rowName.toStdString();
    page().setSearch("");
    EXPECT_EQ(page().changedCount(), "2");
    page().toggleChanged();
    EXPECT_EQ(page().rows()->count(), 2);
    page().toggleChanged();
    page().setSearch("Zephyr");
    page().select(0);
    EXPECT_EQ(page().issues()->rows().at(0).status, "not-an-issue");
    EXPECT_EQ(textOf(item("noteField")), "known");
}

TEST_F(ReviewTest, ADamagedOrNewerStoreIsLeftAloneAndTheRestWorks) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"damaged", QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(200, 'x')},
        {"text", QByteArray("vendor,status\nV1,open\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reviewFile = writeFile(QString("reviews-%1.sqlite").arg(c.name), c.bytes);
        startAndRun(kMaster);
        EXPECT_FALSE(session().available());
        EXPECT_TRUE(shown("reviewStoreMessage"));
        EXPECT_TRUE(textOf(item("reviewStoreMessage")).startsWith("Reviews are unavailable in this session."));
        EXPECT_FALSE(shown("hideDismissedSwitch"));
        EXPECT_TRUE(shown("reviewAllButton"));  // the page still lists every vendor
        openReview();
        EXPECT_FALSE(item("decideConfirmed")->isEnabled());
        key(Qt::Key_C);
        EXPECT_EQ(statuses().value(0), "open");
        QFile file(reviewFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        view.reset();
    }
}

TEST_F(ReviewTest, NarrowWindowsShowTheDetailAsItsOwnPage) {
    startAndRun(kMaster, 720);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("resultsPage"); }));
    settle();
    openReview();
    EXPECT_TRUE(shown("reviewList"));
    EXPECT_FALSE(shown("reviewDetail"));
    key(Qt::Key_Return);
    EXPECT_TRUE(shown("reviewDetail"));
    EXPECT_FALSE(shown("reviewList"));
    EXPECT_EQ(textOf(item("detailVendor")), page().currentVendor());
    key(Qt::Key_Escape);
    EXPECT_TRUE(shown("reviewList"));
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shown("reviewPage"));
}

TEST_F(ReviewTest, ArabicMirrorsTheColumnsAndTranslatesThePage) {
    startAndRun(kMaster, 1280, {QStringLiteral("ar-EG")});
    openReview();
    EXPECT_GT(item("sort-severity")->mapToScene({0, 0}).x(), item("sort-status")->mapToScene({0, 0}).x());
    EXPECT_EQ(accessibleName(item("sort-status")), QString::fromUtf8("الحالة"));
    EXPECT_EQ(textOf(item("decideNotAnIssue")), QString::fromUtf8("ليست مشكلة"));
}

// A selection hidden by a filter is dropped, and a decision with nothing shown changes nothing.
TEST_F(ReviewTest, DecisionsGoOnlyToRowsThatAreShownAndSelected) {
    startAndRun(kMaster);
    openReview();
    page().select(0);
    page().toggleStatus("confirmed");  // nothing is confirmed: the list is empty
    EXPECT_EQ(page().rows()->count(), 0);
    EXPECT_FALSE(page().hasCurrent());
    EXPECT_EQ(page().selectedCount(), 0);
    EXPECT_EQ(page().selectionText(), "1 hidden by the filters, no longer selected");
    item("reviewRows")->forceActiveFocus();
    key(Qt::Key_N);
    EXPECT_FALSE(page().decide("not-an-issue", ""));
    page().toggleStatus("confirmed");
    page().selectAll();
    page().setSearch("Northwind");  // three of six shown: the other three leave the selection
    EXPECT_EQ(page().selectedCount(), 3);
    ASSERT_TRUE(page().decide("confirmed", ""));
    std::set<std::string> decided;
    for (const auto& d : stored()) decided.insert(d.key.vendor);
    EXPECT_EQ(decided, (std::set<std::string>{"V3", "V4", "V5"}));
}

// Ctrl+Z and the snack bar's Undo restore every status and note exactly; large or dismissing
// decisions ask first, naming the counts.
TEST_F(ReviewTest, BulkDecisionsAskFirstAndUndoRestoresExactly) {
    startAndRun(kMaster);
    openReview();
    page().setSearch("Quill");
    page().select(0);
    ASSERT_TRUE(page().decide("confirmed", "escalated to compliance"));
    const auto first = stored();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("undoBar"); }));
    EXPECT_EQ(item("undoBar")->property("text").toString(), "Decision saved: Confirmed.");

    page().setSearch("");
    page().selectAll();
    item("reviewRows")->forceActiveFocus();
    key(Qt::Key_N);
    EXPECT_EQ(page().question(), "1 issues now Confirmed will become Not an issue.");
    EXPECT_EQ(stored(), first);  // nothing yet
    ASSERT_TRUE(page().confirm());
    EXPECT_EQ(statuses(), QStringList(6, "not-an-issue"));
    const size_t historyBefore = review::DecisionStore(reviewFile.toStdString()).history().size();

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(), first);  // the confirmed decision as it was, the rest undecided again
    const auto history = review::DecisionStore(reviewFile.toStdString()).history();
    ASSERT_GT(history.size(), historyBefore);
    for (size_t i = historyBefore; i < history.size(); ++i) {
        const auto& h = history[i];
        const bool quill = h.key == first[0].key;
        EXPECT_EQ(h.status, quill ? review::Status::confirmed : review::Status::open);
        EXPECT_EQ(h.note, quill ? "escalated to compliance" : "");
    }
    page().setSearch("Quill");
    page().select(0);
    EXPECT_EQ(page().issues()->rows().at(0).status, "confirmed");
    EXPECT_EQ(page().noteText(), "escalated to compliance");

    // The snack bar's Undo takes the first decision back too; then there is nothing left to undo.
    click(item("undoBar")->findChild<QQuickItem*>("snackBarAction"));
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(page().undo());

}

TEST_F(ReviewTest, ADecisionOverMoreThanFiftyVendorsAsksFirst) {
    QByteArray many = "id,name,tax_id,bank\n";
    for (int i = 0; i < 60; ++i)
        many += "M" + QByteArray::number(i) + ",Firm " + QByteArray::number(i * 7919) + "qz,T" + QByteArray::number(i) + ",\n";
    startAndRun(many);
    openReview();
    page().selectAll();
    item("reviewRows")->forceActiveFocus();
    key(Qt::Key_C);
    EXPECT_EQ(page().question(), "60 vendors will be marked Confirmed.");
    page().cancelQuestion();
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(page().decide("confirmed", ""));
    ASSERT_TRUE(page().confirm());
    EXPECT_GE(stored().size(), 60u);
}

// One rule for every kind: deciding one vendor of a look-alike pair leaves the other's decision.
TEST_F(ReviewTest, ALookAlikeDecisionLeavesTheOtherVendorsOwn) {
    startAndRun(kMaster);
    openReview();
    page().setSearch("Northwind");
    page().select(0);
    const QString first = page().currentVendor();
    ASSERT_TRUE(page().decide("confirmed", "same owner"));
    EXPECT_TRUE(shown("decisionRule"));
    page().select(1);
    EXPECT_EQ(page().noteText(), "");  // the other vendor's note is its own, empty until decided
    ASSERT_TRUE(page().decide("not-an-issue", ""));
    page().select(0);
    EXPECT_EQ(page().currentVendor(), first);
    for (const auto& issue : page().issues()->rows()) EXPECT_EQ(issue.status, "confirmed") << issue.text.toStdString();
    EXPECT_EQ(page().noteText(), "same owner");
}

// The note belongs to the vendor being decided: drafts are kept per vendor until saved or discarded.
TEST_F(ReviewTest, NoteDraftsAreKeptPerVendorUntilSavedOrDiscarded) {
    startAndRun(kMaster);
    openReview();
    page().select(0);
    item("noteField")->forceActiveFocus();
    for (char c : std::string_view("call the vendor")) QTest::keyClick(view.get(), c);  // typed, as an analyst does
    EXPECT_TRUE(page().hasDraft());
    EXPECT_TRUE(shown("draftBar"));
    page().select(1);
    EXPECT_EQ(textOf(item("noteField")), "");
    EXPECT_FALSE(page().hasDraft());
    page().select(0);
    EXPECT_EQ(textOf(item("noteField")), "call the vendor");
    click("decideConfirmed");
    EXPECT_FALSE(page().hasDraft());
    EXPECT_EQ(stored().at(0).note, "call the vendor");
    page().setDraft("second thoughts");
    click("discardDraftButton");
    EXPECT_EQ(page().noteText(), "call the vendor");
}

// Two windows on one store: the other's decisions are read again, and never overwritten unseen.
TEST_F(ReviewTest, AnotherWindowsDecisionsAreReadAndNotOverwritten) {
    startAndRun(kMaster);
    openReview();
    page().setSearch("Quill");
    page().select(0);
    ASSERT_TRUE(page().decide("confirmed", ""));
    review::Decision other = stored().at(0);
    other.status = review::Status::notAnIssue;
    other.note = "from the other window";
    other.timeMs += 1000;
    review::DecisionStore(reviewFile.toStdString()).record({other});
    session().reread();  // as when the window gains the focus
    EXPECT_EQ(page().issues()->rows().at(0).status, "not-an-issue");
    EXPECT_EQ(page().noteText(), "from the other window");

    // Decided elsewhere while this window still shows the old status: refused, and shown.
    other.status = review::Status::confirmed;
    other.timeMs += 1000;
    review::DecisionStore(reviewFile.toStdString()).record({other});
    QString notice;
    QObject::connect(&session(), &screens::ReviewSession::notice, [&](const QString& m) { notice = m; });
    EXPECT_FALSE(page().decide("open", ""));
    EXPECT_TRUE(notice.contains("decided in another window")) << notice.toStdString();
    EXPECT_EQ(stored().at(0), other);
    EXPECT_EQ(page().issues()->rows().at(0).status, "confirmed");
}

// The filters take one row: at 1280 x 720 the list shows at least 12 vendors. Each choice counts
// its vendors; "Changed since review" filters too.
TEST_F(ReviewTest, TheFilterBarLeavesTwelveRowsAndCountsEachChoice) {
    QByteArray csv = "id,name,tax_id,bank\n";
    for (int i = 0; i < 40; ++i) csv += "W" + QByteArray::number(i) + ",Firm " + QByteArray::number(i * 7919) + "qz,T" + QByteArray::number(i) + ",\n";
    startAndRun(csv, 1280, {QStringLiteral("en-US")}, 720);
    openReview();
    EXPECT_GE(item("reviewRows")->height(), 12 * 44.0);
    EXPECT_LE(item("reviewFilters")->height(), 56.0);
    const auto& kinds = page().kindChips()->rows();
    const auto missingBank = std::find_if(kinds.begin(), kinds.end(), [](const auto& c) { return c.chipKey == "missing-bank"; });
    ASSERT_NE(missingBank, kinds.end());
    EXPECT_EQ(missingBank->count, "40");
    EXPECT_EQ(page().changedCount(), "0");
    page().toggleChanged();
    EXPECT_EQ(page().rows()->count(), 0);
    EXPECT_TRUE(page().changedOnly());
}

// Headings are reached by keyboard, sort with Space or Return and say how they sort.
TEST_F(ReviewTest, HeadingsSortByKeyboard) {
    startAndRun(kMaster);
    openReview();
    QQuickItem* heading = item("sort-vendor");
    EXPECT_TRUE(heading->activeFocusOnTab());
    heading->forceActiveFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(page().sortKey(), "vendor");
    EXPECT_FALSE(page().descending());
    key(Qt::Key_Return);
    EXPECT_TRUE(page().descending());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(heading)->text(QAccessible::Description), "Sorted descending");
}

// The reviewer's name is set once, kept, and stored with each decision.
TEST_F(ReviewTest, TheReviewerNameIsKeptAndStoredWithDecisions) {
    startAndRun(kMaster);
    EXPECT_FALSE(session().reviewer().isEmpty());  // the login until a name is set
    session().setReviewer("  Ana Schmidt ");
    page().select(0);
    ASSERT_TRUE(page().decide("confirmed", ""));
    EXPECT_EQ(stored().at(0).user, "Ana Schmidt");
    view.reset();
    startAndRun(kMaster);
    EXPECT_EQ(session().reviewer(), "Ana Schmidt");
}

// Right to left: every inserted value of the detail is isolated, and a changed issue says so in
// the row's accessible name.
TEST_F(ReviewTest, ArabicIsolatesValuesInTheDetail) {
    startAndRun(kMaster, 1280, {QStringLiteral("ar-EG")});
    openReview();
    page().setSearch("Quill");
    page().select(0);
    const QString why = page().issues()->rows().at(0).why;
    EXPECT_TRUE(why.contains(QString::fromUtf8("\u2068GB100\u2069"))) << why.toStdString();
    EXPECT_TRUE(why.startsWith(QChar(0x200F)));
}

TEST_F(ReviewTest, GermanHeadingsFitTheirColumns) {
    startAndRun(kMaster, 1280, {QStringLiteral("de-DE")});
    openReview();
    for (const char* key : {"severity", "vendor", "kinds", "count", "status"}) {
        QQuickItem* heading = item(QString("sort-") + key);
        EXPECT_LE(heading->property("needed").toReal(), heading->width() + 0.5) << key;
    }
    EXPECT_EQ(textOf(item("decideNotAnIssue")), "Unbedenklich");
}

// Records to hand on: the review CSV and the report with its review section from the desktop, and
// each issue's history in the detail.
TEST_F(ReviewTest, ExportsTheReviewAndShowsEachIssuesHistory) {
    startAndRun(kMaster);
    openReview();
    session().setReviewer("Ana");
    page().setSearch("Quill");
    page().select(0);
    ASSERT_TRUE(page().decide("confirmed", "first look"));
    session().setReviewer("Bo");
    EXPECT_FALSE(page().decide("not-an-issue", "group company"));  // dismisses a confirmed issue: asked first
    ASSERT_TRUE(page().confirm());
    const QStringList history = page().historyText(0).split('\n');
    ASSERT_EQ(history.size(), 2);
    EXPECT_TRUE(history[0].startsWith("Confirmed by Ana, ")) << history[0].toStdString();
    EXPECT_TRUE(history[1].startsWith("Not an issue by Bo, ")) << history[1].toStdString();
    click("showHistoryButton");
    EXPECT_EQ(textOf(item("issueHistory")), history.join('\n'));

    const QString csvPath = dir.filePath("review.csv");
    dialogs->saveAnswers.push_back(csvPath);
    click("exportReviewButton");
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    EXPECT_TRUE(csvBytes.contains("group company")) << csvBytes.left(400).toStdString();
    EXPECT_TRUE(csvBytes.contains(",Bo,"));

    const QString reportPath = dir.filePath("report.html");
    dialogs->saveAnswers.push_back(reportPath);
    saving().saveReport(&results());
    QFile report(reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    EXPECT_TRUE(html.contains("Review decisions"));
    EXPECT_TRUE(html.contains("group company"));
}

// The searches look in what the screens show, in the language they show it: in German the Review
// page finds its German details and kind chips, the results table its German details; English
// words find nothing there.
TEST_F(ReviewTest, GermanSearchesFindTheGermanTheyShow) {
    startAndRun(kMaster, 1280, {QStringLiteral("de-DE")});
    for (const auto& [query, rows] : std::initializer_list<std::pair<const char*, int>>{
             {"kein bankkonto", 1}, {"No bank account", 0}, {"V6", 1}}) {
        results().setSearchQuery(query);
        EXPECT_EQ(results().rows()->count(), rows) << query;
    }
    results().setSearchQuery("");
    openReview();
    for (const auto& [query, rows] : std::initializer_list<std::pair<const char*, int>>{
             {"Kein Bankkonto", 1}, {"bankkonto fehlt", 1}, {"Gemeinsame Steuernummer", 2}, {"Name ähnelt", 3},
             {"No bank account", 0}, {"Shared tax ID", 0}}) {
        page().setSearch(QString::fromUtf8(query));
        EXPECT_EQ(vendors().size(), rows) << query;
    }
    page().setSearch("");
}

// The history export writes every change of the review file, as `corvanel reviews --csv` does.
TEST_F(ReviewTest, ExportsTheWholeDecisionHistory) {
    startAndRun(kMaster);
    openReview();
    page().setSearch("Zephyr");
    page().select(0);
    ASSERT_TRUE(page().decide("confirmed", "first look"));
    ASSERT_TRUE(page().decide("open", ""));
    const QString path = dir.filePath("history.csv");
    dialogs->saveAnswers.push_back(path);
    click("exportHistoryButton");
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();  // heading, two changes, the end
    EXPECT_EQ(lines[0], "Vendor,Issue,Subject,Status,Note,Reviewer,Time,In force\r");
    EXPECT_TRUE(lines[1].startsWith("V6,missing-bank,,confirmed,first look,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",\r"));
    EXPECT_TRUE(lines[2].startsWith("V6,missing-bank,,open,,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(",yes\r"));
}

// Decisions an earlier version stored under a blank ID are taken over by the one vendor without an ID
// that they fit, as the command line takes them.
TEST_F(ReviewTest, DecisionsOfAnEarlierKeyAreAdopted) {
    reviewFile = dir.filePath(QStringLiteral("reviews.sqlite"));
    review::DecisionStore(reviewFile.toStdString())
        .record({{{"", "missing-tax", ""}, review::fingerprintOf({"", ""}), review::Status::notAnIssue, "older", "ana", 0}});
    startAndRun("id,name,taxid\n,Gamma Works,\nV-3,Delta,DE5\n");
    ASSERT_EQ(session().table().size(), 1u);
    EXPECT_EQ(session().table().row(0).status, review::RowStatus::notAnIssue);
    EXPECT_EQ(stored().size(), 1u);  // the stored decision is kept as it was
}

} // namespace
} // namespace corvanel::desk_test
