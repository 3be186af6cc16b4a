// Memory over repeated runs: re-running an audit or starting over must not keep the old results.
#include "desk_fixture.hpp"
#include "screens/review/review_session.hpp"

#include <QFile>

#include <cstdio>
#include <fstream>
#include <string>

namespace corvanel::desk_test {
namespace {

// A /proc/self/status figure in MB ("VmRSS", "VmHWM"); 0 where the platform has none.
double statusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
    return 0;
}

// Starts a new peak measurement (Linux: writing 5 to clear_refs resets VmHWM to the current RSS).
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

QByteArray generatedMaster(int rows) {
    const char* first[] = {"North", "Bright", "Silver", "Harbour", "Calder", "Pine", "Atlas", "Union", "Falcon", "Quantum",
                           "Meridian", "Oak", "Vertex", "Summit", "Cobalt", "Delta"};
    const char* second[] = {"Trading", "Supplies", "Logistics", "Consulting", "Foods", "Print", "Energy", "Metals"};
    const char* legal[] = {"Ltd", "Inc", "GmbH", "PLC", ""};
    QByteArray csv = "id,name,tax_id,bank_account,phone,email\n";
    for (int i = 0; i < rows; ++i) {
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        csv += QStringLiteral("V%1,%2 %3 %4 %5,TX%6,GB%7,0%8,ap%9@%10\n")
                   .arg(i)
                   .arg(first[h % 16], second[(h >> 8) % 8], first[(h >> 16) % 16], legal[(h >> 24) % 5])
                   .arg(h % (rows * 9 / 10 + 1))
                   .arg(h % (rows * 7 / 10 + 1))
                   .arg(h % 99991)
                   .arg(i)
                   .arg(h % 7 ? "example.com" : "gmail.com")
                   .toUtf8();
    }
    return csv;
}

using MemoryTest = DeskTest;

// Five runs of one audit through the window: each run's peak stays near the first run's, and
// "Start over" gives the results' memory back.
TEST_F(MemoryTest, RepeatedRunsStayFlatAndStartOverGivesMemoryBack) {
    if (!resetPeak()) GTEST_SKIP() << "no way to measure peak memory here";
    threadedJobs = true;
    start();
    const QByteArray env = qgetenv("CORVANEL_MEMORY_MASTER");
    dialogs->openAnswers.push_back(env.isEmpty() ? writeFile("master.csv", generatedMaster(40000)) : QString(env));
    QCoreApplication::processEvents();
    const double idle = statusMb("VmRSS:");
    click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy(); }, 120000));
    ASSERT_TRUE(home().canRun());
    const double loaded = statusMb("VmRSS:");

    std::vector<double> peaks, after;
    for (int run = 0; run < 5; ++run) {
        resetPeak();
        click("runButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && results().hasResult(); }, 300000));
        QTest::qWait(400);  // the results view's first frame, and the freed memory returned
        peaks.push_back(statusMb("VmHWM:"));
        after.push_back(statusMb("VmRSS:"));
    }
    const std::weak_ptr<const AuditResult> lastResult = workspace().result();
    const std::weak_ptr<const intake::DataTable> master = *workspace().tables().find("vendors");
    click("action-startOver");
    QTest::qWait(400);
    const double cleared = statusMb("VmRSS:");

    std::string figures = "idle " + std::to_string(idle) + " MB, loaded " + std::to_string(loaded) + " MB, runs:";
    for (size_t i = 0; i < peaks.size(); ++i)
        figures += " peak " + std::to_string(peaks[i]) + " / after " + std::to_string(after[i]) + ";";
    figures += " after start over " + std::to_string(cleared) + " MB";
    std::fprintf(stderr, "memory: %s\n", figures.c_str());

    EXPECT_TRUE(lastResult.expired()) << "something still holds the result";
    EXPECT_TRUE(master.expired()) << "something still holds the vendor master";
    for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LE(peaks[i], peaks[0] * 1.10) << figures;
    EXPECT_LE(cleared, idle + (peaks[0] - idle) * 0.25) << figures;
}

// A day of work: each run starts fresh as a user starts it ("Start over", the master chosen again
// through the Open dialog, "Audit vendors"), and the Review page is opened and left between runs.
// What comes with loading (tables, column lists, the screens' objects, caches) must go with the next
// "Start over": the memory after the 20th audit stays within 5 % of the 2nd, and every "Start over"
// returns to within 25 MB of the first.
TEST_F(MemoryTest, TwentyFreshRunsWithTheReviewPageBetweenStayFlat) {
    if (!resetPeak()) GTEST_SKIP() << "no way to measure memory here";
    threadedJobs = true;
    start();
    context->reviews()->waitUntilOpen();
    const QByteArray env = qgetenv("CORVANEL_MEMORY_MASTER");
    const QString master = env.isEmpty() ? writeFile("master.csv", generatedMaster(40000)) : QString(env);
    const auto waitForPage = [&](bool shownNow) {
        return QTest::qWaitFor([&] { return shown("reviewPage") == shownNow && !item("pages")->property("busy").toBool(); });
    };
    std::vector<double> afterRun, afterStartOver;
    std::string figures;
    for (int run = 0; run < 20; ++run) {
        dialogs->openAnswers.push_back(master);
        click(item("inputCard-vendors")->findChild<QQuickItem*>("chooseButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && home().canRun(); }, 120000)) << run;
        click("runButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !home().busy() && results().hasResult(); }, 300000)) << run;
        QTest::qWait(400);  // the results' first frame, and what the last run freed returned
        afterRun.push_back(statusMb("VmRSS:"));
        click("reviewAllButton");
        ASSERT_TRUE(waitForPage(true)) << run;
        click("reviewBackButton");
        ASSERT_TRUE(waitForPage(false)) << run;
        click("action-startOver");
        QTest::qWait(400);
        afterStartOver.push_back(statusMb("VmRSS:"));
        figures += " " + std::to_string(int(afterRun.back())) + "/" + std::to_string(int(afterStartOver.back()));
    }
    std::fprintf(stderr, "memory after each audit / after start over (MB):%s\n", figures.c_str());
    EXPECT_LE(afterRun[19], afterRun[1] * 1.05) << figures;
    for (size_t i = 1; i < afterStartOver.size(); ++i)
        EXPECT_LE(afterStartOver[i], afterStartOver[0] + 25) << i << figures;
}

} // namespace
} // namespace corvanel::desk_test
