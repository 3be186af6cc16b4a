// The desktop's results view on a large master, through the real window under the offscreen
// platform: the time from a keystroke in the table's search box to the filtered rows being on
// screen, and the audit's time in the app. Figures only; run with the master's path:
//   CORVANEL_BENCH_MASTER=vendors-200k.csv [CORVANEL_BENCH_STAFF=staff-5k.csv] desk_bench
#include "desk_fixture.hpp"
#include "screens/review/review_model.hpp"
#include "screens/review/review_session.hpp"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace corvanel::desk_test {
namespace {

using DeskBench = DeskTest;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
