// The results view: metric grid, chips, caps and notes, search, tables, saving, language and RTL.
#include "desk_fixture.hpp"
#include "outputs/outputs.hpp"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

namespace corvanel::desk_test {
namespace {

// A descriptor whose analysis returns a prepared result, so the view can be driven to its limits.
struct CannedTool {
    // Handed out by copy at each analysis, so a test sets it before the run it is meant for, and a
    // later change shows only after another run.
    AuditResult result;
    ToolDescriptor descriptor;
    // Starts from the real descriptor and swaps the analysis alone, so inputs and fields stay
    // those of the real tool. The lambda captures this object's address: the object must stay
    // where it is for as long as a workspace may still call the analysis, and a copy of it would
    // go on returning the first object's result.
    CannedTool() {
        descriptor = toolDescriptor();
        descriptor.analyze = [this](const TableMap&, const ColumnChoices&, const ProgressFn&) { return result; };
    }
};

Finding finding(Severity s, int i) { return {s, "Finding " + std::to_string(i), "detail", std::nullopt}; }

// Builds rows whose text and severity follow from the index, so that tests can work out their
// counts. Odd rows read "Shared bank", even ones "No tax ID"; rows 0, 3, 6 and so on have no
// severity and the others are low. One severity is pushed per row, which keeps the two lists
// parallel.
IssueTable table(const std::string& title, int rows) {
    IssueTable t{title, {"Vendor", "Issues"}, {}, {}};
    for (int i = 0; i < rows; ++i) {
        t.rows.push_back({"Vendor " + std::to_string(i), i % 2 ? "Shared bank" : "No tax ID"});
        t.rowSeverities.push_back(i % 3 == 0 ? std::optional<Severity>() : Severity::low);
    }
    return t;
}

// Drives the models without a window. The member order matters: the workspace is built from the
// tool's descriptor and the runner, the models from the workspace, and they are destroyed in
// reverse, so nothing outlives what it refers to.
class ResultsModelTest : public ::testing::Test {
protected:
    CannedTool tool;
    std::shared_ptr<SyncJobRunner> runner = std::make_shared<SyncJobRunner>();
    AuditWorkspace workspace{tool.descriptor, runner};
    screens::ScreenModels models{workspace, std::make_shared<FakeDialogs>()};
    // Refers to an object reached through the models above, so it has to be declared after them.
    screens::ResultsModel& model = *models.results();

    // Takes a prepared result through the normal path: the sample fills the inputs, then the home
    // model starts the run. The result is expected as soon as run() returns, which needs a runner
    // that works synchronously. The assertion leaves this helper but not the test that called it.
    void runWith(AuditResult result) {
        tool.result = std::move(result);
        workspace.loadSample();
        models.home()->run(false, models.home());
        ASSERT_TRUE(model.hasResult());
    }
    // A role's values as QML reads them.
    static QStringList column(const QAbstractItemModel* m, const char* role) {
        // roleNames() maps ids to names, so this is a lookup by value. The fallback is -1 because
        // 0 is a valid id, Qt's display role, and a misspelt name would then read some other data.
        const int id = m->roleNames().key(role, -1);
        QStringList out;
        // Booleans come out as "true" and "false". A list of several strings has no such single
        // text, so for a role like "cells" the result is good for counting rows but not for
        // reading them.
        for (int i = 0; i < m->rowCount(); ++i) out << m->data(m->index(i, 0), id).toString();
        return out;
    }
};

// Has no expectations of its own: the testers listen to each model's signals and check them
// against its contents while the steps below load, fill, filter, search and clear. They must be
// attached before the first change to see it.
TEST_F(ResultsModelTest, ModelsPassTheItemModelTester) {
    // The testers get no parent, so this vector keeps them alive to the end of the test; it is
    // destroyed before the fixture's models. In Fatal mode a broken model rule ends the test
    // program at once.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* m : std::initializer_list<QAbstractItemModel*>{
             models.home()->inputs(), models.home()->fields(), model.metrics(), model.chips(), model.findings(),
             model.rows()})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            m, QAbstractItemModelTester::FailureReportingMode::Fatal));
    // Each kind of list gets at least one entry, and the findings have two severities, so the
    // filter below really removes a row.
    AuditResult r;
    r.metrics = {{"Vendors", "6", Tone::neutral}};
    r.findings = {finding(Severity::high, 1), finding(Severity::low, 2)};
    r.tables = {table("Vendors with issues", 5)};
    runWith(r);
    model.toggleSeverity("low");
    model.setSearchQuery("vendor 1");
    workspace.chooseColumn("phone", "");
    workspace.startOver();
}

// The widths 701 and 700 stand on either side of the limit: four metrics fit one row above it and
// make two rows of two at it or below. Five metrics on a wide pane take three columns, giving rows
// of 3 and 2 instead of 4 and 1.
TEST_F(ResultsModelTest, MetricColumnsFollowWidthAndCount) {
    struct Case {
        qreal width;
        int metrics;
        int columns;
    };
    for (Case c : {Case{701, 4, 4}, Case{700, 4, 2}, Case{701, 5, 3}, Case{1200, 8, 4}, Case{300, 4, 2}})
        EXPECT_EQ(screens::ResultsModel::metricColumns(c.width, c.metrics), c.columns) << c.width << " " << c.metrics;
}

// The filter changes the list but not the chips: with "info" on, one of three findings is left
// while the high chip still says 2. Severities without a finding get no chip, and a second toggle
// of the same severity brings the full list back.
TEST_F(ResultsModelTest, ChipsCountTheWholeResultAndToggleTheFilter) {
    AuditResult r;
    r.findings = {finding(Severity::high, 1), finding(Severity::high, 2), finding(Severity::info, 3)};
    runWith(r);
    EXPECT_EQ(column(model.chips(), "label"), QStringList({"High 2", "Info 1"}));
    model.toggleSeverity("info");
    EXPECT_EQ(model.findings()->count(), 1);
    EXPECT_EQ(column(model.chips(), "label"), QStringList({"High 2", "Info 1"}));
    EXPECT_EQ(column(model.chips(), "selected"), QStringList({"false", "true"}));
    model.toggleSeverity("info");
    EXPECT_EQ(model.findings()->count(), 3);
}

// A result with a metric alone still counts as a result, as runWith() asserts; only its findings
// and tables parts are absent.
TEST_F(ResultsModelTest, NoFindingsMeansNoSectionAndNoChips) {
    AuditResult r;
    r.metrics = {{"Vendors", "0", Tone::neutral}};
    runWith(r);
    EXPECT_FALSE(model.hasFindings());
    EXPECT_EQ(model.chips()->count(), 0);
    EXPECT_FALSE(model.hasTables());
}

// The filter comes first and the cap second. With 310 high and 5 low findings and the filter on
// high, the note says 300 of 310, not of 315; with the filter on low, all 5 fit and there is no
// note. Exactly 300 findings are not yet cut, so they have no note either.
TEST_F(ResultsModelTest, FindingsAreCappedAt300WithANoteCountingTheFilteredList) {
    struct Case {
        int high;
        int low;
        const char* filter;
        int shown;
        QString note;
    };
    const Case cases[] = {
        {300, 0, "", 300, ""},
        {301, 0, "", 300, "Showing 300 of 301. The printable report lists them all."},
        {301, 5, "low", 5, ""},
        {310, 5, "high", 300, "Showing 300 of 310. The printable report lists them all."},
    };
    // All cases go through the same model, one after another. The last one therefore also needs
    // the low filter of the case before to be gone: with both severities let through, its note
    // would count 315.
    for (const Case& c : cases) {
        AuditResult r;
        for (int i = 0; i < c.high; ++i) r.findings.push_back(finding(Severity::high, i));
        for (int i = 0; i < c.low; ++i) r.findings.push_back(finding(Severity::low, i));
        runWith(r);
        if (*c.filter) model.toggleSeverity(c.filter);
        EXPECT_EQ(model.findings()->count(), c.shown) << c.high;
        EXPECT_EQ(model.findingsNote(), c.note) << c.high;
    }
}

// Checks both sides of the cap: 200 rows are all shown without a note, while 201 rows show 200 and
// the note gives the full number.
TEST_F(ResultsModelTest, RowsAreCappedAt200WithANote) {
    for (int rows : {200, 201}) {
        AuditResult r;
        r.tables = {table("Vendors with issues", rows)};
        runWith(r);
        EXPECT_EQ(model.rows()->count(), 200);
        EXPECT_EQ(model.rowsNote(), rows == 200 ? QString()
                                                : QString("Showing 200 of 201 rows. Export the CSV for all of them."));
    }
}

// Of the 12 rows, the odd ones 1, 3, 5, 7, 9 and 11 hold "Shared bank", which makes 6 matches in
// the second column. The next query replaces the first and matches part of the first column, so
// "1" also finds 10 and 11.
TEST_F(ResultsModelTest, SearchMatchesAnyCellIgnoringCaseAndSurroundingSpace) {
    AuditResult r;
    r.tables = {table("Vendors with issues", 12)};
    runWith(r);
    model.setSearchQuery("  SHARED ");
    EXPECT_EQ(model.rows()->count(), 6);
    model.setSearchQuery("VENDOR 1");
    EXPECT_EQ(column(model.rows(), "cells").size(), 3);  // 1, 10, 11
}

// The search key carries the table's index and so changes with the selected table, from "search-0"
// to "search-1".
TEST_F(ResultsModelTest, SeveralTablesOfferADropDownAndResetTheSearchKey) {
    AuditResult r;
    r.tables = {table("First", 3), table("Second", 4)};
    runWith(r);
    EXPECT_EQ(model.tableChoices(), QStringList({"First (3)", "Second (4)"}));
    EXPECT_EQ(model.searchKey(), "search-0");
    // The letter x occurs in "No tax ID", so a query carried over to the second table would leave
    // its rows 0 and 2. The four rows expected below show that selecting a table drops the query.
    model.setSearchQuery("x");
    model.selectTable(1);
    EXPECT_EQ(model.searchKey(), "search-1");
    EXPECT_EQ(model.rows()->count(), 4);
    model.selectTable(7);  // clamped to the last table
    EXPECT_EQ(model.tableIndex(), 1);
}

// Row 0 has no severity and reads as an empty text; rows 1 and 2 are low.
TEST_F(ResultsModelTest, RowTintsCarryTheSeverity) {
    AuditResult r;
    r.tables = {table("T", 3)};
    runWith(r);
    EXPECT_EQ(column(model.rows(), "severity"), QStringList({"", "low", "low"}));
}

// The short column shows that widths follow the content, and the 400 letters show the upper bound:
// far wider than 280 when measured, the column stops at exactly that. The row needs its one
// severity entry, here an empty one.
TEST_F(ResultsModelTest, CellWidthsStayWithin280) {
    AuditResult r;
    r.tables = {IssueTable{"T", {"A", "B"}, {{"x", std::string(400, 'w')}}, {std::nullopt}}};
    runWith(r);
    ASSERT_EQ(model.columnWidths().size(), 2);
    EXPECT_LT(model.columnWidths()[0].toDouble(), 100);
    EXPECT_EQ(model.columnWidths()[1].toDouble(), 280);
}

using ResultsScreenTest = DeskTest;

TEST_F(ResultsScreenTest, SampleRunShowsMetricsChipsFindingsAndTintedRows) {
    start();
    click("action-sample");
    click("runButton");
    ASSERT_TRUE(shown("metricGrid"));
    EXPECT_EQ(items("metric").size(), 4u);
    const auto metrics = items("metric");
    EXPECT_EQ(metrics[0]->y(), metrics[3]->y());  // one row of four on a wide pane
    EXPECT_TRUE(shown("chip-high"));
    EXPECT_TRUE(shown("reportButton"));
    EXPECT_TRUE(shown("csvButton"));
    EXPECT_EQ(textOf(item("tableTitle")), "Vendors with issues");
    // Only vendors with issues get a row: 4 of the sample's 6.
    EXPECT_EQ(items("tableRow").size(), 4u);
    click("chip-high");
    EXPECT_TRUE(item("chip-high")->property("checked").toBool());
    click("chip-high");
    EXPECT_FALSE(item("chip-high")->property("checked").toBool());
}

// English groups every count on screen, the summary's and a finding title's too; the outputs keep the
// result's own texts.
TEST_F(ResultsScreenTest, EnglishCountsAreGroupedOnScreen) {
    // 1,200 is past the first thousands separator, which a smaller count would not show. Because
    // all rows share one phone, each vendor needs attention and the finding's count equals the row
    // count.
    QByteArray csv = "name,phone\n";
    for (int i = 0; i < 1200; ++i) {
        // Names far apart from each other (no look-alikes), one phone for all.
        const QByteArray hash = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex();
        QByteArray name;
        // Turns each of 14 hex digits into a letter by its character code: '4' is 52, 52 % 26 is
        // 0, so 'a'; '0' is 48, which leaves 22, so 'w'. The names contain no digits, and as the
        // hash depends on i alone they are the same in each run.
        for (char c : hash.left(14)) name += char('a' + (c % 26));
        csv += name + ",555-0100\n";
    }
    start();
    dialogs->openAnswers.push_back(writeFile("v.csv", csv));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    click("runButton");
    ASSERT_TRUE(results().hasResult());
    EXPECT_TRUE(item("summary")->property("text").toString().startsWith("1,200 of 1,200 vendors need attention"))
        << item("summary")->property("text").toString().toStdString();
    EXPECT_EQ(item("finding")->property("title").toString(), "1,200 vendors share one phone");
    EXPECT_TRUE(workspace().result()->summary.starts_with("1200 of 1200 vendors"));
}

TEST_F(ResultsScreenTest, SearchBoxFiltersRowsAndKeepsFocusWhileTyping) {
    start();
    click("action-sample");
    click("runButton");
    // The pointer is kept to compare it after typing: if a changed query made the view build a new
    // search box, the lookup would return another item and the focus would be lost after the first
    // letter.
    QQuickItem* search = item("searchBox");
    ASSERT_NE(search, nullptr);
    click(search);
    for (QChar ch : QStringLiteral("OKAFOR")) QTest::keyClick(view.get(), ch.toLatin1());
    EXPECT_EQ(item("searchBox"), search);
    EXPECT_TRUE(search->hasActiveFocus());
    EXPECT_EQ(results().rows()->count(), 1);
}

TEST_F(ResultsScreenTest, NarrowGridHasTwoColumns) {
    start(720);  // the page's grid is 672 wide: at most 700 gives two columns
    // In a window this narrow the sample action is reached through the "more" menu, and the
    // results are on a page of their own.
    click("moreButton");
    click("menu-sample");
    click("runButton");
    ASSERT_TRUE(shown("resultsPage"));
    const auto metrics = items("metric");
    ASSERT_EQ(metrics.size(), 4u);
    // The first two cards share a line and the third stands lower, which makes two rows of two.
    EXPECT_EQ(metrics[0]->y(), metrics[1]->y());
    EXPECT_LT(metrics[1]->y(), metrics[2]->y());
}

TEST_F(ResultsScreenTest, SavingWritesUtf8WithoutBomAndTellsTheUser) {
    start();
    click("action-sample");
    click("runButton");
    // Replaces the report builder with fixed bytes so the file can be compared exactly. They hold
    // a middle dot as its two UTF-8 bytes C2 B7; a byte order mark would put three more bytes in
    // front, and a conversion to another encoding would change these two.
    saving().setReportBuilder([](const AuditResult&, const IssueTable*) {
        return screens::SaveRequest{"corvanel-report.html", QByteArray("<!DOCTYPE html>a \xC2\xB7 b"),
                                    "Report saved. Open it and print or save as PDF."};
    });
    // The target already exists with other text, so the save has to replace it. The inner block
    // closes that file before the button writes to the same path.
    const QString target = dir.filePath("report.html");
    {
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    dialogs->saveAnswers.push_back(target);
    click("reportButton");
    EXPECT_EQ(dialogs->suggestedNames.value(0), "corvanel-report.html");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("<!DOCTYPE html>a \xC2\xB7 b"));
    EXPECT_EQ(textOf(item("snackBar")), "Report saved. Open it and print or save as PDF.");

    // Cancel: nothing written, no new notice.
    item("snackBar")->setProperty("shown", false);
    dialogs->saveAnswers.push_back(std::nullopt);
    click("reportButton");
    // The flag was set to false by hand before the click, so it could be true here only if
    // cancelling had raised a new notice.
    EXPECT_FALSE(item("snackBar")->property("shown").toBool());

    // A folder that does not exist: the user is told, nothing else is touched.
    dialogs->saveAnswers.push_back(dir.filePath("missing/report.html"));
    click("reportButton");
    EXPECT_TRUE(textOf(item("snackBar")).startsWith("Could not save report.html"));
    // The report saved first still has its full length, so the failed save to another path did not
    // touch it.
    EXPECT_EQ(QFileInfo(target).size(), QByteArray("<!DOCTYPE html>a \xC2\xB7 b").size());
}

// The buttons as start-up wires them: the bytes are exactly what the outputs library builds, and a
// write that fails is told to the user and leaves the file already there untouched.
TEST_F(ResultsScreenTest, OutputButtonsSaveTheOutputsLibraryTexts) {
    start();
    click("action-sample");
    click("runButton");
    ASSERT_TRUE(results().hasResult());
    // A reference into the result the workspace holds. It and the table below stay valid while the
    // workspace keeps that result, so this test must not run again or start over before its last
    // use.
    const AuditResult& result = *workspace().result();
    // With exactly one table, the front one is also the one on screen, which the CSV button saves.
    ASSERT_EQ(result.tables.size(), 1u);
    const IssueTable& table = result.tables.front();
    struct Case {
        const char* button;
        std::string name;
        std::string bytes;
        QString notice;
    };
    const Case cases[] = {
        {"reportButton", outputs::reportFileName(), outputs::buildReportHtml(result),
         "Report saved. Open it and print or save as PDF."},
        {"csvButton", outputs::csvFileName(table), outputs::csvFromTable(table), "Vendors with issues saved."},
    };
    for (const Case& c : cases) {
        const QString target = dir.filePath(QString::fromStdString(c.name));
        dialogs->saveAnswers.push_back(target);
        click(c.button);
        // The list of suggested names grows with each save, so the latest is at the back.
        EXPECT_EQ(dialogs->suggestedNames.back().toStdString(), c.name);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(saved.readAll().toStdString(), c.bytes) << c.name;
        EXPECT_EQ(textOf(item("snackBar")), c.notice);
    }

    // The longest name the file system allows: the new text cannot even be staged beside it, as the
    // staging file's name is longer still.
    const QString longName = QString(251, QLatin1Char('v')) + QStringLiteral(".csv");
    // 251 letters and ".csv" make 255 characters, one byte each, the usual limit for one file name
    // on Linux.
    const QString existing = writeFile(longName, "kept");
    // Without the file in place, the check that its text was kept would have nothing to look at,
    // so the test stops here.
    ASSERT_FALSE(existing.isEmpty());
    dialogs->saveAnswers.push_back(existing);
    click("csvButton");
    EXPECT_TRUE(textOf(item("snackBar")).startsWith("Could not save " + longName)) << textOf(item("snackBar")).toStdString();
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

// What a screen reader hears: each metric as one item with its value, each finding as one item, the
// header's texts, the table's headings and cells, a drop-down's label with the chosen column, the
// progress in per cent, the checked language; the "press" action runs a button.
TEST_F(ResultsScreenTest, AssistiveTechnologyReadsValuesAndPressesButtons) {
    start();
    click("action-sample");
    EXPECT_EQ(accessibleName(item("dropDown-phone")), "Phone: phone");
    EXPECT_EQ(accessibleName(item("dropDown-tax")), "Tax ID: tax_id");

    // Keeps the job waiting until finishAll(), so the busy state and the progress bar can be
    // examined; otherwise the run would be over before the first look.
    runner->hold = true;
    QAccessibleInterface* run = QAccessible::queryAccessibleInterface(item("runButton"));
    ASSERT_TRUE(run && run->actionInterface());
    run->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(home().busy());
    QQuickItem* progress = item("progressBar");
    progress->setProperty("indeterminate", false);  // as the first progress report does
    progress->setProperty("value", 0.4);
    EXPECT_EQ(accessibleName(progress), "40%");
    progress->setProperty("label", "Comparing vendor names");
    EXPECT_EQ(accessibleName(progress), "Comparing vendor names: 40%");
    // The per cent is also the bar's value, as a screen reader reads a progress bar.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    ASSERT_NE(bar->valueInterface(), nullptr);
    // The bar's own property runs from 0 to 1, but its accessible value runs from 0 to 100, so 0.4
    // must arrive as 40.
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 40);
    EXPECT_EQ(bar->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
    // The link must hold both ways: a bar that knows its parent but is missing from the parent's
    // children is not found by a reader that walks the tree downwards.
    ASSERT_NE(bar->parent(), nullptr);
    EXPECT_GE(bar->parent()->indexOfChild(bar), 0);
    runner->finishAll();
    ASSERT_TRUE(results().hasResult());

    QStringList metrics;
    for (QQuickItem* card : items("metric")) {
        metrics << accessibleName(card);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(card);
        EXPECT_EQ(iface->childCount(), 0) << accessibleName(card).toStdString();  // no bare label beside it
    }
    // Clean is the share of vendors without issues: 6 less 4 leaves 2, and 2 of 6 is 33 %.
    EXPECT_EQ(metrics, QStringList({"Vendors: 6", "With issues: 4", "High risk: 4", "Clean: 33%"}));
    QQuickItem* finding = item("finding");
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(finding);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(QAccessible::Name), finding->property("title").toString());
    EXPECT_EQ(card->text(QAccessible::Description), finding->property("detail").toString());
    EXPECT_FALSE(finding->property("detail").toString().isEmpty());
    EXPECT_EQ(card->childCount(), 0);
    EXPECT_EQ(accessibleName(item("headerTitle")), "Corvanel");
    QStringList headings;
    for (QQuickItem* heading : items("columnHeading")) {
        headings << accessibleName(heading);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(heading)->role(), QAccessible::ColumnHeader);
    }
    EXPECT_EQ(headings, results().columnTitles());
    QQuickItem* firstRow = items("tableRow").front();
    QAccessibleInterface* rowFace = QAccessible::queryAccessibleInterface(firstRow);
    EXPECT_EQ(rowFace->role(), QAccessible::Row);
    QStringList cells;
    // A std::function because the lambda calls itself by name, which is also why it captures by
    // reference.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {  // visual children, in order
        if (i->objectName() == "tableCell") cells << accessibleName(i);
        for (QQuickItem* c : i->childItems()) collect(c);
    };
    collect(firstRow);
    EXPECT_EQ(cells, firstRow->property("cells").toStringList());
    // Two empty lists would pass the comparison above, so this makes sure that a cell was really
    // collected.
    EXPECT_FALSE(cells.value(0).isEmpty());
    EXPECT_EQ(accessibleName(item("headerMaker")), "by kelmora");
    // Nothing in the tree reads as a list with an empty last part (a hidden group heading did).
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* face, int depth) {
        // Ends a branch at a child that has no interface, and limits the depth so that a loop or a
        // very deep tree cannot make the recursion run on.
        if (!face || depth > 60) return;
        const QString name = face->text(QAccessible::Name);
        EXPECT_FALSE(name.endsWith(QStringLiteral(", ")) || name.endsWith(QLatin1Char(','))) << name.toStdString();
        for (int i = 0; i < face->childCount(); ++i) walk(face->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(view.get()), 0);

    click("languageButton");
    for (const char* code : {"en", "de"}) {
        QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(item(QStringLiteral("language-") + code));
        ASSERT_NE(entry, nullptr) << code;
        EXPECT_TRUE(entry->state().checkable) << code;
        EXPECT_EQ(bool(entry->state().checked), QString(code) == "en") << code;
    }
}

// A search that matches nothing says so in the table and leaves the columns as they were.
TEST_F(ResultsScreenTest, SearchWithNoMatchSaysSoAndKeepsTheColumns) {
    start();
    click("action-sample");
    click("runButton");
    // Widths and table size are noted before the search, because afterwards there is no row left
    // from which they could be measured.
    const QVariantList widths = results().columnWidths();
    const qreal tableWidth = item("issueTable")->width();
    EXPECT_FALSE(shown("noMatchingRows"));
    click("searchBox");
    for (QChar ch : QStringLiteral("zzzq")) QTest::keyClick(view.get(), ch.toLatin1());
    EXPECT_EQ(results().rows()->count(), 0);
    ASSERT_TRUE(shown("noMatchingRows"));
    EXPECT_EQ(textOf(item("noMatchingRowsText")), "No matching rows");
    EXPECT_EQ(results().columnWidths(), widths);
    EXPECT_EQ(item("issueTable")->width(), tableWidth);
    // One Backspace for each of the four letters typed. They go to the box that still has the
    // focus; once the query is empty all 4 rows are back.
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    EXPECT_FALSE(shown("noMatchingRows"));
    EXPECT_EQ(results().rows()->count(), 4);
}

TEST_F(ResultsScreenTest, TableCellsStandUnderTheirHeadingsInBothDirections) {
    for (const char* code : {"en", "ar"}) {
        for (int width : {1280, 1000, 700}) {
            // Each combination opens a new window, and the reset at the end of the loop closes it
            // before the next start.
            start(width, 720, {QString::fromLatin1(code)});
            // Below 980 the window has the narrow layout, where the sample sits in the menu and
            // the results slide in as a page. The page change must be over before positions are
            // measured, hence the wait further down.
            click(width < 980 ? "moreButton" : "action-sample");
            if (width < 980) click("menu-sample");
            click("runButton");
            if (width < 980) ASSERT_TRUE(QTest::qWaitFor([&] { return !item("pages")->property("busy").toBool(); }));
            const std::vector<QQuickItem*> headings = items("columnHeading");
            ASSERT_EQ(headings.size(), 3u) << code << " " << width << " " << results().hasResult();
            const std::vector<QQuickItem*> cells = items("tableCell");
            // Four rows of three cells. The exact count matters because the loop finds a cell's
            // column from its index: cell 4 is in row 1 and belongs to heading 4 % 3 = 1.
            ASSERT_EQ(cells.size(), 3u * 4);
            for (size_t i = 0; i < cells.size(); ++i) {
                QQuickItem* heading = headings[i % 3];
                const qreal left = heading->mapToScene(QPointF(0, 0)).x();
                EXPECT_NEAR(cells[i]->mapToScene(QPointF(0, 0)).x(), left, 0.5) << code << " " << width << " " << i;
                EXPECT_NEAR(cells[i]->width(), heading->width(), 0.5) << code << " " << width << " " << i;
            }
            // The columns use the table's whole width: the details column takes what the others leave.
            qreal sum = 0;
            for (QQuickItem* heading : headings) sum += heading->width();
            QQuickItem* table = item("issueTable");
            // The larger of two sums is expected. If the columns need 600 and the table is 900
            // wide, the last column takes the spare 300; if the table is only 500 wide, the
            // columns keep their 600 and reach beyond it.
            EXPECT_NEAR(sum, std::max(table->width(), results().columnWidths()[0].toDouble() +
                                                          results().columnWidths()[1].toDouble() +
                                                          results().columnWidths()[2].toDouble()),
                        0.5) << code << " " << width;
            EXPECT_GE(headings[2]->width(), results().columnWidths()[2].toDouble()) << code << " " << width;
            // The vendor column comes first in reading order: at the left, or at the right when mirrored.
            const qreal vendorX = headings[0]->mapToScene(QPointF(0, 0)).x();
            const qreal detailsX = headings[2]->mapToScene(QPointF(0, 0)).x();
            EXPECT_EQ(vendorX > detailsX, std::string(code) == "ar") << width;
            view.reset();
        }
    }
}

TEST_F(ResultsScreenTest, LanguageSwitchKeepsResultsAndArabicMirrorsTheLayout) {
    start();
    click("action-sample");
    click("runButton");
    // Kept to compare with at the end. The pattern below makes sure that the title starts with a
    // number, which the German check then takes as its first word.
    const QString englishTitle = item("finding")->property("title").toString();
    ASSERT_TRUE(englishTitle.contains(QRegularExpression("^\\d+ vendors share one "))) << englishTitle.toStdString();
    // Through the language menu, as a user does; a menu still fading out would take the next click.
    auto* menu = root()->findChild<QObject*>("languageMenu");
    ASSERT_NE(menu, nullptr);
    auto choose = [&](const QString& code) {
        click("languageButton");
        click("language-" + code);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); })) << code.toStdString();
    };

    // German: a finding title with its count inside finds the catalog's "{n}" entry and keeps the count.
    choose("de");
    EXPECT_EQ(context->language()->code(), "de");
    const QString count = englishTitle.section(' ', 0, 0);
    const QString germanTitle = item("finding")->property("title").toString();
    EXPECT_TRUE(germanTitle.startsWith(count + " Lieferanten mit ")) << germanTitle.toStdString();
    EXPECT_EQ(items("metric").front()->property("label").toString(), "Lieferanten");
    EXPECT_EQ(textOf(item("runButton")), "Lieferanten prüfen");
    // The results are German too, but for the vendor data: summary, chips, buttons, issues, row counts.
    EXPECT_TRUE(item("summary")->property("text").toString().startsWith("4 von 6 Lieferanten erfordern"));
    // The chip counts findings, not vendors, so it may differ from the number of vendors at risk
    // shown among the metrics.
    EXPECT_EQ(textOf(item("chip-high")), "Hoch 5");
    EXPECT_EQ(textOf(item("reportButton")), "Druckbarer Bericht");
    EXPECT_EQ(textOf(item("csvButton")), "CSV exportieren");
    // Read from the model itself: the issue text in the last column is translated, while the
    // vendor in the first keeps its own text.
    const QStringList firstRow = results().rows()->index(0, 0).data(int(screens::IssueRow::Role::cells)).toStringList();
    ASSERT_EQ(firstRow.size(), 3);
    EXPECT_TRUE(firstRow[0].startsWith("V-0")) << firstRow[0].toStdString();
    EXPECT_TRUE(firstRow[2].startsWith("Gleiche ")) << firstRow[2].toStdString();
    EXPECT_TRUE(textOf(item("inputCard-vendors")->findChild<QQuickItem*>("cardStatus")).endsWith(" Zeilen"));
    // Qt's own texts (file dialogs) follow the language where Qt ships a translation.
    if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm")) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    }
    // A QLocale built without arguments is the application's default, so this shows that the
    // language switch sets that default too.
    EXPECT_EQ(QLocale().language(), QLocale::German);

    choose("ar");
    EXPECT_EQ(context->language()->code(), "ar");
    // The choice reaches the store some time after the switch, so the test waits for it instead of
    // reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->values["kq.lang.v1"] == "ar"; }));
    EXPECT_TRUE(results().hasResult());
    EXPECT_TRUE(item("inputCard-vendors")->property("loaded").toBool());
    // Mirrored: the form sits at the right edge, the title at the right of the header.
    QQuickItem* form = item("auditForm");
    // The form's right edge is at the right edge of the window, which is 1280 wide by default.
    EXPECT_NEAR(form->mapToScene(QPointF(form->width(), 0)).x(), 1280, 1);
    QQuickItem* title = item("headerTitle");
    EXPECT_GT(title->mapToScene(QPointF(title->width(), 0)).x(), 1200);
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);  // Qt's own dialogs mirror too
    // A finding's list of vendors reads right to left, each Latin name isolated and kept whole.
    const QString detail = results().findings()->index(0, 0).data(int(screens::FindingRow::Role::detail)).toString();
    // U+200F makes the list's base direction right to left even though it starts with Latin text.
    // U+2068 and U+2069 enclose each name, so that its letters, digits and signs are ordered on
    // their own and do not mix with the separator dots.
    EXPECT_TRUE(detail.startsWith(QStringLiteral("\u200F\u2068V-0"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("\u2069 \u00B7 \u2068V-0"))) << detail.toStdString();
    choose("en");
    EXPECT_NEAR(item("auditForm")->mapToScene(QPointF(0, 0)).x(), 0, 1);
    // The same title as before shows that switching translates from the result's own text each
    // time, not from the text last shown.
    EXPECT_EQ(item("finding")->property("title").toString(), englishTitle);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// A locked keyring whose prompt the user cancelled at start-up: language changes apply at once, never
// reach the keyring again (no further prompt) and the window says once that the choice is not kept.
TEST_F(ResultsScreenTest, RefusedKeyringIsAskedOnceAndSaidOnce) {
    // The store takes ownership; the plain pointer is kept to read the request count and is valid
    // as long as the store lives. The store has to be in place before start(), which makes the
    // first request.
    auto* backend = new PromptingBackend;
    secureStore = std::make_shared<KeychainStore>(std::unique_ptr<CredentialBackend>(backend));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend->requests == 1; }));
    // Attached once the start-up request has been seen, so it counts the notices raised by the
    // language changes below.
    QSignalSpy notices(context->language(), &shell::LanguageAdapter::notice);
    auto* menu = root()->findChild<QObject*>("languageMenu");
    ASSERT_NE(menu, nullptr);
    for (const QString code : {"de", "ar", "en"}) {
        click("languageButton");
        click("language-" + code);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); })) << code.toStdString();
        EXPECT_EQ(context->language()->code(), code);
        // The notice belongs to the first change alone and is already in the language just chosen.
        // The later rounds add none, as the total at the end confirms.
        if (code == "de") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 1; }));
            EXPECT_TRUE(notices.front().front().toString().startsWith("Ihre Sprachauswahl"));
            EXPECT_EQ(item("snackBar")->property("text").toString(), notices.front().front().toString());
        }
    }
    // The count is already 1 here, so a further request made with a delay would go unseen without
    // this pause.
    QTest::qWait(50);
    EXPECT_EQ(backend->requests, 1);
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ResultsScreenTest, StoredLanguageWinsOverTheSystemAndUnknownCodesFallBackToEnglish) {
    struct Case {
        QString stored;
        QStringList locales;
        QString expected;
    };
    // A stored code wins, and one that is not offered leads to English and not to the system's
    // French. Without a stored code the system's list is searched in order: nl-NL is not offered,
    // so fr-CA gives "fr". Region and script are dropped, as from zh-Hant-TW to "zh", and "in",
    // the old code for Indonesian, becomes "id".
    const Case cases[] = {
        {"de", {"fr-FR"}, "de"},
        {"xx", {"fr-FR"}, "en"},
        {"", {"nl-NL", "fr-CA"}, "fr"},
        {"", {"pt-BR"}, "pt"},
        {"", {"zh-Hant-TW"}, "zh"},
        {"", {"in-ID"}, "id"},
        {"", {"nl-NL"}, "en"},
    };
    for (const Case& c : cases) {
        // The store is shared by all cases, so the code left by the one before must go, or the
        // cases without a stored code would find it.
        store->values.clear();
        if (!c.stored.isEmpty()) store->values["kq.lang.v1"] = c.stored.toStdString();
        start(1280, 720, c.locales);
        EXPECT_EQ(context->language()->code(), c.expected) << c.stored.toStdString();
        EXPECT_EQ(store->writes, 0);  // start-up never writes
        view.reset();
    }
}

} // namespace
} // namespace corvanel::desk_test
