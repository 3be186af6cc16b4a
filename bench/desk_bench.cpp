// The desktop's results view on a large master, through the real window under the offscreen
// platform: the time from a keystroke in the table's search box to the filtered rows being on
// screen, the audit's time in the app, and the app's processor time for loading, auditing and
// showing the first results frame against the command line's for reading and auditing the same files,
// run side by side. Figures only; run with the master's path:
//   CORVANEL_BENCH_MASTER=vendors-200k.csv [CORVANEL_BENCH_STAFF=staff-5k.csv] desk_bench
// The command line is build/cli/corvanel beside this bench's folder, or CORVANEL_BENCH_CLI.
#include "desk_fixture.hpp"
#include "screens/review/review_model.hpp"
#include "screens/review/review_session.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <sys/resource.h>

namespace corvanel::desk_test {
namespace {

using DeskBench = DeskTest;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processor time (every thread) of this process, and of the children it has waited for, in ms.
double ownCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// What a user does for each run in the app (the file chosen again, "Audit vendors", the results
// shown) against what the command line does with the same files (`corvanel audit`, its summary read
// from a pipe), one of each in turn.
TEST_F(DeskBench, CpuOfLoadAuditAndFirstFrameAgainstTheCommandLine) {
    const QString master = qEnvironmentVariable("CORVANEL_BENCH_MASTER");
    if (master.isEmpty()) GTEST_SKIP() << "set CORVANEL_BENCH_MASTER";
    const QString staff = qEnvironmentVariable("CORVANEL_BENCH_STAFF");
    QString cli = qEnvironmentVariable("CORVANEL_BENCH_CLI");
    if (cli.isEmpty()) cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../cli/corvanel");
    QStringList cliArguments{QStringLiteral("audit"), master, QStringLiteral("--no-progress")};
    if (!staff.isEmpty()) cliArguments << QStringLiteral("--staff") << staff;

    threadedJobs = true;
    start();
    QSignalSpy frames(view.get(), &QQuickWindow::frameSwapped);
    std::vector<double> app, command, ratios;
    for (int run = 0; run < 5; ++run) {
        const double cliBefore = childrenCpuMs();
        QProcess process;
        process.start(cli, cliArguments);
        ASSERT_TRUE(process.waitForFinished(300000)) << cli.toStdString();
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        process.readAllStandardOutput();
        command.push_back(childrenCpuMs() - cliBefore);

        click("action-startOver");
        QTest::qWait(500);  // the last run's objects gone, its memory returned
        const double before = ownCpuMs();
        dialogs->openAnswers.push_back(master);
        click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
        if (!staff.isEmpty()) {
            dialogs->openAnswers.push_back(staff);
            click(item("inputCard-staff")->findChild<QQuickItem*>("chooseButton"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
        }
        click("runButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && results().hasResult(); }, 300000));
        frames.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 10000));
        app.push_back(ownCpuMs() - before);
        ratios.push_back(app.back() / command.back());
        std::fprintf(stderr, "run %d: app %.0f ms, command line %.0f ms (%.2fx)\n", run + 1, app.back(),
                     command.back(), ratios.back());
    }
    std::fprintf(stderr, "processor time, load + audit + first frame in the app against read + audit on the command "
                         "line: median %.0f ms against %.0f ms, median ratio %.2fx\n",
                 median(app), median(command), median(ratios));
    EXPECT_LE(median(ratios), 1.15);
}

TEST_F(DeskBench, AuditAndSearchKeystrokes) {
    const QString master = qEnvironmentVariable("CORVANEL_BENCH_MASTER");
    if (master.isEmpty()) GTEST_SKIP() << "set CORVANEL_BENCH_MASTER";
    threadedJobs = true;
    start();
    dialogs->openAnswers.push_back(master);
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
    if (const QString staff = qEnvironmentVariable("CORVANEL_BENCH_STAFF"); !staff.isEmpty()) {
        dialogs->openAnswers.push_back(staff);
        click(item("inputCard-staff")->findChild<QQuickItem*>("chooseButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
    }
    std::vector<double> audits;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        click("runButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && results().hasResult(); }, 300000));
        audits.push_back(clock.nsecsElapsed() / 1e6);
        QTest::qWait(300);
    }
    std::fprintf(stderr, "audit in the app: median %.0f ms of %zu runs\n", median(audits), audits.size());

    QQuickItem* search = item("searchBox");
    ASSERT_NE(search, nullptr);
    click(search);
    std::vector<double> keys, filters, scans;
    for (const QString& query : {QStringLiteral("gleason"), QStringLiteral("steel"), QStringLiteral("shares tax")}) {
        for (QChar ch : query) {
            QElapsedTimer clock;
            clock.start();
            // What one keystroke costs once the pause has passed: the filter, the rows, the frame.
            search->setProperty("text", search->property("text").toString() + ch);
            QElapsedTimer filter;
            filter.start();
            workspace().setSearchQuery(search->property("text").toString().toStdString());
            filters.push_back(filter.nsecsElapsed() / 1e6);
            QElapsedTimer scan;
            scan.start();
            const size_t matches = workspace().visibleRowIndexes().size();
            scans.push_back(scan.nsecsElapsed() / 1e6);
            (void)matches;
            QCoreApplication::processEvents();
            keys.push_back(clock.nsecsElapsed() / 1e6);
        }
        search->setProperty("text", QString());
        results().setSearchQuery(QString());
        QCoreApplication::processEvents();
    }
    std::fprintf(stderr, "of which the filter and the models: median %.1f ms (the row search alone %.1f ms)\n",
                 median(filters), median(scans));
    std::fprintf(stderr, "search keystroke: median %.1f ms, max %.1f ms over %zu keystrokes (%d rows shown)\n",
                 median(keys), *std::max_element(keys.begin(), keys.end()), keys.size(), results().rows()->count());
}

// The Review page on the same master: each filter choice and each sort, from the call to the rows
// on screen (the models, the list's delegates, one frame). Every choice is taken and taken back.
TEST_F(DeskBench, ReviewFiltersAndSorts) {
    const QString master = qEnvironmentVariable("CORVANEL_BENCH_MASTER");
    if (master.isEmpty()) GTEST_SKIP() << "set CORVANEL_BENCH_MASTER";
    threadedJobs = true;
    start(1280, 720);
    context->reviews()->waitUntilOpen();
    dialogs->openAnswers.push_back(master);
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
    click("runButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && results().hasResult(); }, 300000));
    QTest::qWait(300);
    click("reviewAllButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("reviewPage") && item("reviewPage")->isVisible(); }, 30000));
    QTest::qWait(500);
    screens::ReviewModel& page = *context->reviewPage();
    const auto timed = [&](const std::function<void()>& step) {
        QElapsedTimer clock;
        clock.start();
        step();
        QCoreApplication::processEvents();
        return clock.nsecsElapsed() / 1e6;
    };
    std::vector<double> filters, sorts;
    for (int round = 0; round < 3; ++round) {
        for (const char* s : {"high", "medium"}) {
            filters.push_back(timed([&] { page.toggleSeverity(s); }));
            filters.push_back(timed([&] { page.toggleSeverity(s); }));
        }
        for (const char* k : {"lookalike", "shared-bank", "missing-tax"}) {
            filters.push_back(timed([&] { page.toggleKind(k); }));
            filters.push_back(timed([&] { page.toggleKind(k); }));
        }
        for (const char* st : {"open", "confirmed"}) {
            filters.push_back(timed([&] { page.toggleStatus(st); }));
            filters.push_back(timed([&] { page.toggleStatus(st); }));
        }
        filters.push_back(timed([&] { page.toggleChanged(); }));
        filters.push_back(timed([&] { page.toggleChanged(); }));
        for (const char* key : {"severity", "vendor", "kinds", "count", "status"}) {
            sorts.push_back(timed([&] { page.sortBy(key); }));
            sorts.push_back(timed([&] { page.sortBy(key); }));  // descending
        }
    }
    std::fprintf(stderr, "review filter choice (%d rows): median %.1f ms, max %.1f ms over %zu\n", page.rows()->count(),
                 median(filters), *std::max_element(filters.begin(), filters.end()), filters.size());
    std::fprintf(stderr, "review sort: median %.1f ms, max %.1f ms over %zu\n", median(sorts),
                 *std::max_element(sorts.begin(), sorts.end()), sorts.size());
}

} // namespace
} // namespace corvanel::desk_test
