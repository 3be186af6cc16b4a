#include "test_support.hpp"
#include "workspace/workspace_api.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace corvanel {
namespace {

// Runs jobs on the calling thread but holds their completion steps until the test releases them,
// so tests can interleave user actions with background outcomes.
class HeldRunner final : public JobRunner {
public:
    void start(Job job) override { held.push_back(job()); }
    void post(std::function<void()> f) override { f(); }
    void finish(size_t i) {
        auto step = held.at(i);
        held.erase(held.begin() + static_cast<ptrdiff_t>(i));
        step();
    }
    std::deque<std::function<void()>> held;
};

struct Fixture : ::testing::Test {
    std::shared_ptr<HeldRunner> runner = std::make_shared<HeldRunner>();
    AuditWorkspace ws{toolDescriptor(), runner};
    int notifications = 0;
    void SetUp() override { ws.subscribe([this] { ++notifications; }); }
    void load(const std::string& input, const std::string& csv, const std::string& name = "f.csv") {
        ws.loadFile(input, csv, name);
        runner->finish(runner->held.size() - 1);
    }
    bool runNow() {
        bool stored = false;
        ws.run([&](bool ok) { stored = ok; });
        runner->finish(runner->held.size() - 1);
        return stored;
    }
};

TEST_F(Fixture, FreshSampleAndReadiness) {
    EXPECT_EQ(ws.columnChoices().size(), 7u);
    for (const auto& [k, v] : ws.columnChoices()) EXPECT_EQ(v, "") << k;
    EXPECT_FALSE(ws.canRun());

    load("staff", std::string(staffSampleCsv()));
    EXPECT_FALSE(ws.canRun());
    load("vendors", "Vendor,Phone\nAcme,1");
    EXPECT_TRUE(ws.canRun());
    EXPECT_EQ(*ws.columnChoices().find("name"), "vendor");

    ws.loadSample();
    EXPECT_EQ((*ws.tables().find("vendors"))->fileName, "sample-vendors.csv");
    EXPECT_EQ((*ws.tables().find("staff"))->fileName, "sample-staff.csv");
    EXPECT_EQ(*ws.columnChoices().find("bank"), "bankaccount");
    EXPECT_TRUE(ws.canRun());
    EXPECT_TRUE(runNow());
    EXPECT_EQ(ws.result()->metrics[0].value, "6");
}

TEST_F(Fixture, LoadNotifiesTwiceKeepsValidChoicesAndReportsReadErrors) {
    load("vendors", "Name,Code,Tax\nA,1,x");
    ws.chooseColumn("id", "tax");
    notifications = 0;
    load("vendors", "Tax,Name\ny,B");
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(*ws.columnChoices().find("id"), "tax");  // still a column: kept

    load("vendors", "", "empty.csv");
    EXPECT_EQ(ws.error(), "The file is empty.");
    EXPECT_EQ((*ws.tables().find("vendors"))->rowCount(), 1u);
    EXPECT_FALSE(ws.busy());
    EXPECT_EQ(*ws.columnChoices().find("id"), "tax");
    ws.chooseColumn("name", "name");
    EXPECT_EQ(ws.error(), "The file is empty.");  // only loads, samples, start over and runs clear it
    EXPECT_TRUE(runNow());
    EXPECT_FALSE(ws.error());
}

TEST_F(Fixture, RunFailuresAndResultLifetime) {
    load("vendors", "City\nLeeds");
    EXPECT_FALSE(runNow());
    EXPECT_EQ(ws.error(), "Choose the vendor name column.");
    ws.chooseColumn("name", "city");
    EXPECT_TRUE(runNow());
    ws.chooseColumn("tax", "");
    EXPECT_FALSE(ws.result());
}

TEST_F(Fixture, OutcomesComputedFromDiscardedInputsAreDropped) {
    ws.loadSample();
    ws.run();
    ws.chooseColumn("phone", "");  // while the run is still computing
    runner->finish(0);
    EXPECT_FALSE(ws.result());
    EXPECT_FALSE(ws.busy());

    ws.loadFile("vendors", "name\nLate", "late.csv");
    ws.startOver();
    runner->finish(0);
    EXPECT_TRUE(ws.tables().empty());

    // Two loads of one input: the one started last wins even if it finishes first.
    ws.loadFile("vendors", "name\nFirst", "first.csv");
    ws.loadFile("vendors", "name\nSecond", "second.csv");
    EXPECT_TRUE(ws.busy());
    runner->finish(1);
    EXPECT_TRUE(ws.busy());  // the other load is still running
    runner->finish(0);
    EXPECT_FALSE(ws.busy());
    EXPECT_EQ((*ws.tables().find("vendors"))->fileName, "second.csv");
}

TEST_F(Fixture, ViewStateFilterTablesAndSearch) {
    ws.loadSample();
    ASSERT_TRUE(runNow());
    const size_t all = ws.visibleFindings().size();
    ws.toggleSeverityFilter(Severity::medium);
    EXPECT_EQ(ws.visibleFindings().size(), 3u);
    ws.toggleSeverityFilter(Severity::medium);
    EXPECT_EQ(ws.visibleFindings().size(), all);

    ws.setSearchQuery("  PERSONAL ");
    EXPECT_EQ(ws.visibleRowIndexes(), (std::vector<size_t>{2, 3}));
    ws.selectTable(5);  // beyond the last table: the last one is shown
    EXPECT_EQ(ws.searchQuery(), "");
    EXPECT_EQ(ws.visibleRowIndexes().size(), 4u);

    ws.toggleSeverityFilter(Severity::high);
    ws.setSearchQuery("x");
    ASSERT_TRUE(runNow());
    EXPECT_FALSE(ws.severityFilter());
    EXPECT_EQ(ws.tableIndex(), 0);
    EXPECT_EQ(ws.searchQuery(), "");
}

TEST(ThreadJobRunner, DeliversOnTheOwnerQueue) {
    std::mutex m;
    std::vector<std::function<void()>> queue;
    {
        auto runner = std::make_shared<ThreadJobRunner>([&](std::function<void()> f) {
            std::lock_guard lock(m);
            queue.push_back(std::move(f));
        });
        AuditWorkspace ws(toolDescriptor(), runner);
        ws.loadFile("vendors", "name\nA", "a.csv");
        for (int spin = 0; spin < 2000; ++spin) {
            std::vector<std::function<void()>> ready;
            {
                std::lock_guard lock(m);
                ready.swap(queue);
            }
            for (auto& f : ready) f();
            if (!ws.busy()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(ws.busy());
        EXPECT_TRUE(ws.tables().contains("vendors"));
    }
}

} // namespace
} // namespace corvanel
