// The home screen: cards, column drop-downs, run button, layout switch, notices.
#include "desk_fixture.hpp"
#include "shell/shell_model.hpp"

#include <QSignalSpy>

namespace corvanel::desk_test {
namespace {

QStringList entriesOf(QQuickItem* dropDown) { return dropDown->property("model").toStringList(); }

using HomeTest = DeskTest;

TEST_F(HomeTest, StartsWithTwoNumberedCardsNoColumnCardAndRunDisabled) {
    start();
    QQuickItem* vendors = item("inputCard-vendors");
    QQuickItem* staff = item("inputCard-staff");
    // Checked together here because the lines below dereference both without a further test.
    ASSERT_TRUE(vendors && staff);
    EXPECT_EQ(vendors->property("number").toInt(), 1);
    EXPECT_EQ(staff->property("number").toInt(), 2);
    EXPECT_EQ(staff->property("label").toString(), "Employee list (optional)");
    EXPECT_EQ(vendors->property("status").toString(), "CSV or XLSX: name, tax ID, bank account, address, phone, email");
    EXPECT_EQ(vendors->property("buttonText").toString(), "Choose CSV or XLSX");
    // shown() is false both for a hidden item and for one that was never created, so these checks
    // do not depend on how the screen leaves it out. The run button, in contrast, must exist and
    // be disabled.
    EXPECT_FALSE(shown("columnCard"));
    EXPECT_FALSE(item("runButton")->isEnabled());
    EXPECT_TRUE(shown("emptyState"));
    EXPECT_FALSE(shown("reportButton"));
    EXPECT_FALSE(shown("csvButton"));
}

TEST_F(HomeTest, SampleLoadsBothCardsAndSevenDropDownsWithNoneOnlyForOptionalFields) {
    start();
    // The fixture's runner does a job inside start() unless it is told to hold, so the sample is
    // loaded by the time the click returns.
    click("action-sample");
    QQuickItem* vendors = item("inputCard-vendors");
    EXPECT_TRUE(vendors->property("loaded").toBool());
    EXPECT_EQ(vendors->property("status").toString(), QString::fromUtf8("sample-vendors.csv · 6 rows"));
    EXPECT_EQ(vendors->property("buttonText").toString(), "Replace file");
    ASSERT_TRUE(shown("columnCard"));
    const char* fields[] = {"name", "id", "tax", "bank", "address", "phone", "email"};
    for (const char* key : fields) {
        QQuickItem* dropDown = item(QStringLiteral("dropDown-%1").arg(key));
        ASSERT_NE(dropDown, nullptr) << key;
        const QStringList entries = entriesOf(dropDown);
        // One comparison covers both directions: "(none)" must come first for the optional fields
        // and must not for the name, which is required.
        EXPECT_EQ(entries.value(0) == "(none)", QString(key) != "name") << key;
    }
    // Skips "(none)" at index 0 and compares the next three entries, which follow the order of the
    // file's columns.
    EXPECT_EQ(entriesOf(item("dropDown-tax")).mid(1, 3), QStringList({"id", "name", "tax_id"}));
    EXPECT_EQ(textOf(item("dropDown-tax")) , QString());  // a ComboBox has no text; displayText is checked below
    EXPECT_EQ(item("dropDown-tax")->property("displayText").toString(), "tax_id");
    EXPECT_TRUE(item("runButton")->isEnabled());
}

// An employee list has nothing to be compared with until vendors are loaded, so it must not enable
// the run by itself.
TEST_F(HomeTest, EmployeeListAloneKeepsColumnCardHiddenAndRunDisabled) {
    start();
    dialogs->openAnswers.push_back(writeFile("staff.csv", "employee,name\nE-1,Ann\n"));
    click(item("inputCard-staff")->findChild<QQuickItem*>("chooseButton"));
    EXPECT_TRUE(item("inputCard-staff")->property("loaded").toBool());
    EXPECT_FALSE(shown("columnCard"));
    EXPECT_FALSE(item("runButton")->isEnabled());
}

TEST_F(HomeTest, EmptyHeaderCellIsOfferedUnderItsKey) {
    start();
    dialogs->openAnswers.push_back(writeFile("v.csv", "name,,tax\nAcme,x,1\n"));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    // The unnamed second column appears as "column2", numbered from one by its place in the file.
    EXPECT_EQ(entriesOf(item("dropDown-tax")), QStringList({"(none)", "name", "column2", "tax"}));
}

// A file of a million columns must not build a million-entry drop-down per field.
TEST_F(HomeTest, AVeryWideFileOffersItsFirstColumnsAndTheChosenOne) {
    start();
    QByteArray csv;
    for (int c = 1; c <= 1'000'000; ++c) csv += "c" + QByteArray::number(c) + ",";
    csv += "name\n";
    // A million empty cells put "Acme" under the last header, so the name column is number
    // 1,000,001, far beyond the entries on offer.
    for (int c = 1; c <= 1'000'000; ++c) csv += ",";
    csv += "Acme\n";
    dialogs->openAnswers.push_back(writeFile("wide.csv", csv));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    const QStringList name = entriesOf(item("dropDown-name"));
    ASSERT_EQ(name.size(), 501);  // the first 500 columns and the name column, chosen automatically
    EXPECT_EQ(name.first(), "c1");
    EXPECT_EQ(name.last(), "name");
    // c1 to c500 take the indexes 0 to 499, so the added name column lands at 500.
    EXPECT_EQ(item("dropDown-name")->property("currentIndex").toInt(), 500);
    EXPECT_EQ(entriesOf(item("dropDown-tax")).size(), 501);  // "(none)" and the first 500
}

TEST_F(HomeTest, WhileBusyTheProgressShowsAndOnlyTheRunButtonIsDisabled) {
    start();
    click("action-sample");
    // Set only after the sample has loaded, since that load would otherwise be held too. The file
    // chosen next stays pending, which freezes the busy state for the checks below.
    runner->hold = true;
    dialogs->openAnswers.push_back(writeFile("v.csv", "name\nAcme\n"));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    EXPECT_TRUE(shown("progressBar"));
    EXPECT_TRUE(item("progressBar")->property("indeterminate").toBool());
    EXPECT_FALSE(item("runButton")->isEnabled());
    EXPECT_TRUE(item("inputCard-staff")->findChild<QQuickItem*>("chooseButton")->isEnabled());
    EXPECT_TRUE(item("action-sample")->isEnabled());
    EXPECT_TRUE(item("action-startOver")->isEnabled());
    // Runs the held load to its end on this thread, so the idle state can be checked without
    // waiting.
    runner->finishAll();
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_TRUE(item("runButton")->isEnabled());
}

TEST_F(HomeTest, LayoutSwitchesAt980AndKeepsTheWorkspace) {
    struct Case {
        int width;
        bool wide;
    };
    start(1280);
    click("action-sample");
    // The order makes each step cross the 980 limit, starting from 1280 and going narrow, wide,
    // narrow, wide. The loaded card is checked after every switch, because a rebuilt layout must
    // not lose the file.
    for (Case c : {Case{979, false}, Case{980, true}, Case{700, false}, Case{1400, true}}) {
        resize(c.width);
        EXPECT_EQ(shown("resultsPane"), c.wide) << c.width;
        // The form keeps a fixed 440 beside the results and takes the whole window width when it
        // is alone.
        EXPECT_EQ(item("auditForm")->width(), c.wide ? 440.0 : c.width) << c.width;
        EXPECT_EQ(shown("action-sample"), c.wide) << c.width;
        EXPECT_EQ(shown("moreButton"), !c.wide) << c.width;
        EXPECT_TRUE(item("inputCard-vendors")->property("loaded").toBool()) << c.width;
    }
}

TEST_F(HomeTest, NarrowMoreMenuListsLoadSampleAndStartOver) {
    start(900);
    click("moreButton");
    // The menu entry is part of a popup, which items() finds because it searches from the window's
    // content item and not from the root item.
    QQuickItem* sample = item("menu-sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(textOf(sample), "Load sample");
    EXPECT_EQ(textOf(item("menu-startOver")), "Start over");
    click(sample);
    EXPECT_TRUE(item("inputCard-vendors")->property("loaded").toBool());
}

TEST_F(HomeTest, RunOpensTheResultsPageOnlyWhenNarrow) {
    for (int width : {979, 980}) {
        start(width);
        if (width < 980) {
            click("moreButton");
            click("menu-sample");
        } else {
            click("action-sample");
        }
        click("runButton");
        EXPECT_TRUE(results().hasResult());
        // When wide, the results are already beside the form, so no page may open over it.
        EXPECT_EQ(shown("resultsPage"), width < 980) << width;
        if (width < 980) {
            // The page stack takes no clicks while the page slides in.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !item("pages")->property("busy").toBool(); }));
            click("backButton");
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("resultsPage"); }));
            // Widening with the page open goes back to the form and results side by side.
            click("runButton");
            // The page must be up before the window widens, or the test would not show that
            // widening removes it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown("resultsPage"); }));
            resize(1280);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("resultsPage"); }));
            EXPECT_TRUE(shown("resultsPane"));
            EXPECT_TRUE(shown("action-sample"));
        }
        // Ends this pass's application so that the next start() begins with an empty workspace.
        // `context` points at freed memory until then.
        view.reset();
    }
}

TEST_F(HomeTest, ChangingAColumnAfterARunClearsTheResults) {
    start();
    click("action-sample");
    click("runButton");
    ASSERT_TRUE(shown("metricGrid"));
    // Entry 0 is a real change because the sample's phone column is matched automatically. The
    // call goes straight to the model, so the clearing does not depend on the drop-down.
    home().chooseEntry("phone", 0);  // "(none)"
    EXPECT_FALSE(results().hasResult());
    EXPECT_TRUE(shown("emptyState"));
}

TEST_F(HomeTest, OversizedFileGivesTheSizeNoticeAndLoadsNothing) {
    start();
    // 20 × 1048576 is 20,971,520 bytes, and this file is one byte longer. The next test loads one
    // of exactly that size, so together they fix the limit as inclusive.
    const QString path = writeFile("big.csv", QByteArray(20 * 1048576 + 1, 'a'));
    dialogs->openAnswers.push_back(path);
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    QQuickItem* snack = item("snackBar");
    EXPECT_TRUE(snack->property("shown").toBool());
    EXPECT_EQ(textOf(snack), "The file is larger than 20 MB.");
    EXPECT_FALSE(item("inputCard-vendors")->property("loaded").toBool());
    // A file refused for its size is reported in the passing notice only. The banner is kept for
    // files that were taken in and could not be read.
    EXPECT_FALSE(shown("errorBanner"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !snack->property("shown").toBool(); }, 5000));
}

TEST_F(HomeTest, AFileOfExactly20MiBIsRead) {
    start();
    QByteArray bytes = "name\nAcme\n";
    // Trailing spaces fill the file up to exactly 20,971,520 bytes, with the header and the row
    // already counted.
    bytes += QByteArray(20 * 1048576 - bytes.size(), ' ');
    dialogs->openAnswers.push_back(writeFile("edge.csv", bytes));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    EXPECT_TRUE(item("inputCard-vendors")->property("loaded").toBool());
}

TEST_F(HomeTest, IntakeFailureShowsTheBannerAndCancelDoesNothing) {
    start();
    // An empty answer is how the fake dialog reports a cancel.
    dialogs->openAnswers.push_back(std::nullopt);
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    EXPECT_FALSE(shown("errorBanner"));
    // The content is plain text, so the message about old .xls files must come from the file's
    // name.
    dialogs->openAnswers.push_back(writeFile("old.xls", "not a workbook"));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    ASSERT_TRUE(shown("errorBanner"));
    EXPECT_EQ(textOf(item("errorText")), "Old .xls files are not supported. Save the file as .xlsx or .csv.");
}

TEST_F(HomeTest, UpdateButtonAppearsWithANewerVersionAndItsDialogOffersTheInstaller) {
    start();
    // The callback collects the addresses, so the test opens no browser and can check that exactly
    // one was requested.
    QList<QUrl> opened;
    context->shellModel()->setInstaller(QUrl("https://downloads.example/corvanel-setup.exe"),
                                        [&](const QUrl& url) { opened << url; });
    EXPECT_FALSE(shown("updateButton"));
    context->shellModel()->setLatestVersion("1.0.4");
    ASSERT_TRUE(shown("updateButton"));
    // It takes its place before the language button once the header has laid itself out again.
    QQuickItem* update = item("updateButton");
    QQuickItem* language = item("languageButton");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return update->mapToScene(QPointF(update->width(), 0)).x() <= language->mapToScene(QPointF(0, 0)).x();
    }));
    click(update);
    // Looked up as a QObject because a Qt Quick popup is not an item of the visual tree.
    auto* dialog = root()->findChild<QObject*>("updateDialog");
    ASSERT_NE(dialog, nullptr);
    // `opened` becomes true once the opening transition has ended, so the geometry measured below
    // is final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    // The dialog is as tall as its text and buttons: the buttons sit inside it.
    const QRectF box(dialog->property("x").toReal(), dialog->property("y").toReal(),
                     dialog->property("width").toReal(), dialog->property("height").toReal());
    QQuickItem* download = item("downloadUpdateButton");
    ASSERT_NE(download, nullptr);
    const QRectF button = download->mapRectToScene(QRectF(0, 0, download->width(), download->height()));
    EXPECT_TRUE(box.contains(button)) << box.height() << " " << button.bottom();
    click(download);
    // The dialog stays visible during its closing transition, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://downloads.example/corvanel-setup.exe")});
}

// Closing the window while a long audit runs, with start-up's own runner (one thread per job): the
// teardown cancels the run and waits for its thread, so nothing is left running against the freed
// workspace or drops the runner on its own thread.
TEST_F(HomeTest, ClosingTheWindowMidAuditEndsCleanly) {
    // Must be set before start(), which chooses the runner while it builds the services.
    threadedJobs = true;
    start();
    const char* first[] = {"North", "Bright", "Silver", "Harbour", "Calder", "Pine", "Atlas", "Union", "Falcon", "Quantum"};
    const char* second[] = {"Trading", "Supplies", "Logistics", "Consulting", "Foods", "Print", "Energy", "Metals"};
    const char* legal[] = {"Ltd", "Inc", "GmbH", "PLC", ""};
    QByteArray csv = "id,name,tax_id,bank_account,phone\n";
    for (int i = 0; i < 100000; ++i) {
        // The unsigned product wraps and scatters neighbouring rows, and different bits of it
        // choose each word of the name. The file is the same in every run.
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        csv += QStringLiteral("V%1,%2 %3 %4 %5,TX%6,GB%7,0%8\n")
                   .arg(i)
                   .arg(first[h % 10], second[(h >> 8) % 8], first[(h >> 16) % 10], legal[(h >> 24) % 5])
                   .arg(h % 90000)
                   .arg(h % 70001)
                   .arg(h % 99991)
                   .toUtf8();
    }
    dialogs->openAnswers.push_back(writeFile("big.csv", csv));
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    // With real threads the file is read in the background, so the test has to run the event loop
    // until the load is reported finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 60000));
    ASSERT_TRUE(home().canRun());
    click("runButton");
    // Known progress means the run has begun to report. The check after it makes sure the run has
    // not ended already, because closing an idle window would prove nothing here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return home().progressKnown(); }, 60000));
    ASSERT_TRUE(home().busy());
    view.reset();  // the window and the engine, and with them the models and the workspace
    QCoreApplication::processEvents();  // reports still queued for the gone workspace
}

// Return and keypad Enter do what Space does on every kind of control: buttons, chips, drop-downs
// (open, then take the highlighted entry) and menu entries.
TEST_F(HomeTest, ReturnAndKeypadEnterActivateTheFocusedControl) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        const char* language;
    };
    for (Case c : {Case{Qt::Key_Return, Qt::NoModifier, "Return", "de"},
                   Case{Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter", "fr"}}) {
        SCOPED_TRACE(c.name);
        start();
        // An ASSERT inside the lambda leaves only the lambda, so the test carries on after a
        // failed press and relies on the checks that follow each call.
        auto press = [&](QQuickItem* target) {
            ASSERT_NE(target, nullptr);
            target->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(target->hasActiveFocus());
            QTest::keyClick(view.get(), c.key, c.modifiers);
        };
        press(item("action-sample"));
        ASSERT_TRUE(item("inputCard-vendors")->property("loaded").toBool());
        press(item("runButton"));
        ASSERT_TRUE(results().hasResult());
        press(item("chip-high"));
        EXPECT_TRUE(item("chip-high")->property("checked").toBool());

        QQuickItem* phone = item("dropDown-phone");
        const int chosen = phone->property("currentIndex").toInt();
        // The chosen entry must not be the first one, or Up would have nothing to move to.
        ASSERT_GT(chosen, 0);
        auto* popup = phone->property("popup").value<QObject*>();
        press(phone);
        EXPECT_TRUE(popup->property("visible").toBool());
        EXPECT_EQ(phone->property("currentIndex").toInt(), chosen);  // the opening key chose nothing
        // Up only moves the highlight, and the confirming key then takes the entry above, so the
        // index falls by one.
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
        EXPECT_EQ(item("dropDown-phone")->property("currentIndex").toInt(), chosen - 1);
        EXPECT_FALSE(results().hasResult());  // a changed column clears the results

        auto* menu = root()->findChild<QObject*>("languageMenu");
        press(item("languageButton"));
        // Waits for the menu to open fully, since an entry can take the focus only inside an open
        // menu.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
        press(item(QStringLiteral("language-%1").arg(c.language)));
        // Both languages differ from the English the application starts in, so the code changes
        // only if the entry was really activated.
        EXPECT_EQ(context->language()->code(), c.language);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
        view.reset();
    }
}

// Tab walks the controls in reading order, header first, and comes round again; in Arabic the same
// walk runs from the right edge to the left.
TEST_F(HomeTest, TabFollowsTheReadingOrderInBothDirections) {
    // chooseButton appears twice, once for each input card. The last entry repeats the first: the
    // list has 20 distinct stops, and the 21st shows that the focus has come round.
    const QStringList expected = {"languageButton", "action-sample", "action-startOver", "chooseButton",
                                  "chooseButton", "dropDown-name", "dropDown-id", "dropDown-tax",
                                  "dropDown-bank", "dropDown-address", "dropDown-phone", "dropDown-email",
                                  "runButton", "reviewAllButton", "hideDismissedSwitch", "reportButton",
                                  "csvButton", "chip-high", "chip-medium",
                                  "searchBox", "languageButton"};
    for (const char* language : {"en-US", "ar-EG"}) {
        SCOPED_TRACE(language);
        start(1280, 720, {QString::fromLatin1(language)});
        // The sample and the run are needed first, because the later stops belong to the column
        // card and to the results.
        click("action-sample");
        click("runButton");
        ASSERT_TRUE(results().hasResult());
        item("languageButton")->forceActiveFocus(Qt::TabFocusReason);
        QStringList walked;
        std::vector<qreal> headerX;
        for (int i = 0; i < expected.size(); ++i) {
            QQuickItem* focused = view->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            walked << focused->objectName();
            // Records the centres of the three header buttons, the only stops whose position is
            // compared.
            if (i < 3) headerX.push_back(focused->mapToScene(QPointF(focused->width() / 2, 0)).x());
            QTest::keyClick(view.get(), Qt::Key_Tab);
        }
        EXPECT_EQ(walked, expected);
        const bool rightToLeft = QString(language) == "ar-EG";
        // Falling positions must occur in Arabic only and rising ones in English only. Each pair
        // of checks therefore also fails if the three buttons are out of line in any other way.
        EXPECT_EQ(headerX[0] < headerX[1] && headerX[1] < headerX[2], !rightToLeft);
        EXPECT_EQ(headerX[0] > headerX[1] && headerX[1] > headerX[2], rightToLeft);
        view.reset();
    }
}

TEST_F(HomeTest, EveryControlHasAnAccessibleName) {
    start();
    click("action-sample");
    click("runButton");
    int checked = 0;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* i) {
        // A hidden item ends the walk down its branch, since its children are not visible either
        // and cannot be reached by the user.
        if (!i->isVisible()) return;
        const bool control = i->inherits("QQuickAbstractButton") || i->inherits("QQuickComboBox") ||
                             i->inherits("QQuickTextInput");
        if (control) {
            ++checked;
            EXPECT_FALSE(accessibleName(i).isEmpty()) << i->metaObject()->className() << " "
                                                      << i->objectName().toStdString();
        }
        for (QQuickItem* c : i->childItems()) visit(c);
    };
    visit(view->contentItem());
    // Guards against a walk that finds nothing, for instance after a change of class names, and so
    // passes without testing a single control.
    EXPECT_GT(checked, 10);
}

} // namespace
} // namespace corvanel::desk_test
