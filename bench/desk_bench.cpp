// The desktop's results view on a large master, through the real window under the offscreen
// platform: the time from a keystroke in the table's search box to the filtered rows being on
// screen, and the audit's time in the app. Figures only; run with the master's path:
//   CORVANEL_BENCH_MASTER=vendors-200k.csv [CORVANEL_BENCH_STAFF=staff-5k.csv] desk_bench
#include "desk_fixture.hpp"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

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
    std::vector<double> keys;
    for (const QString& query : {QStringLiteral("gleason"), QStringLiteral("steel"), QStringLiteral("shares tax")}) {
        for (QChar ch : query) {
            QElapsedTimer clock;
            clock.start();
            // What one keystroke costs once the pause has passed: the filter, the rows, the frame.
            search->setProperty("text", search->property("text").toString() + ch);
            results().setSearchQuery(search->property("text").toString());
            QCoreApplication::processEvents();
            keys.push_back(clock.nsecsElapsed() / 1e6);
        }
        search->setProperty("text", QString());
        results().setSearchQuery(QString());
        QCoreApplication::processEvents();
    }
    std::fprintf(stderr, "search keystroke: median %.1f ms, max %.1f ms over %zu keystrokes (%d rows shown)\n",
                 median(keys), *std::max_element(keys.begin(), keys.end()), keys.size(), results().rows()->count());
}

} // namespace
} // namespace corvanel::desk_test
