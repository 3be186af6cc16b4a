// Memory over repeated runs: re-running an audit or starting over must not keep the old results.
#include "desk_fixture.hpp"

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

} // namespace
} // namespace corvanel::desk_test
