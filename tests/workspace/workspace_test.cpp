#include "test_support.hpp"
#include "workspace/workspace_api.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace corvanel {
namespace {

// Runs jobs on the calling thread but holds their completion steps until the test releases them,
// so tests can interleave user actions with background outcomes. With holdJobs, the jobs themselves
// wait too. Posted steps run at once.
class HeldRunner final : public JobRunner {
public:
    void start(Job job) override {
        if (holdJobs) {
            waiting.push_back(std::move(job));
        } else {
            held.push_back(job(runAtOnce));
        }
    }
    void finish(size_t i) {
        auto step = held.at(i);
        held.erase(held.begin() + static_cast<ptrdiff_t>(i));
        if (step) step();
    }
    void startWaiting() {
        for (auto& job : waiting) held.push_back(job(runAtOnce));
        waiting.clear();
    }
    static void runAtOnce(const Step& step) {
        if (step) step();
    }
    bool holdJobs = false;
    std::deque<Job> waiting;
    std::deque<Step> held;
};

// The owner's event loop of a ThreadJobRunner, run by the test.
class OwnerQueue {
public:
    ThreadJobRunner::Poster poster() {
        return [this](std::function<void()> f) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(f));
        };
    }
    void drain() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(queue_);
        }
        for (auto& f : ready) f();
    }
    // Runs what arrives until `done` holds; false after about 30 s.
    bool runUntil(const std::function<bool()>& done) {
        for (int spin = 0; spin < 30000; ++spin) {
            drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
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
    OwnerQueue owner;
    AuditWorkspace ws(toolDescriptor(), std::make_shared<ThreadJobRunner>(owner.poster()));
    ws.loadFile("vendors", "name\nA", "a.csv");
    EXPECT_TRUE(owner.runUntil([&] { return !ws.busy(); }));
    EXPECT_TRUE(ws.tables().contains("vendors"));
}

// A descriptor whose analysis reports progress twice and returns a small result.
ToolDescriptor twoStepTool() {
    ToolDescriptor tool = toolDescriptor();
    tool.analyze = [](const TableMap&, const ColumnChoices&, const ProgressFn& progress) {
        progress("Comparing vendor names", 0.0);
        progress("Comparing vendor names", 0.5);
        AuditResult result;
        result.findings = {{Severity::high, "F", "d", std::nullopt}};
        result.tables = {IssueTable{"T", {"Vendor"}, {{"A"}, {"B"}}, {std::nullopt, std::nullopt}}};
        return result;
    };
    return tool;
}

// Each notification names what changed, so views rebuild only that part: a progress report is
// only progress, a filter or search touches no input.
TEST(WorkspaceChanges, NotificationsSayWhatChanged) {
    const ToolDescriptor tool = twoStepTool();
    auto runner = std::make_shared<HeldRunner>();
    AuditWorkspace ws(tool, runner);
    std::vector<Changes> seen;
    ws.subscribe([&](Changes c) { seen.push_back(c); });
    auto finishLast = [&] { runner->finish(runner->held.size() - 1); };
    using C = Change;
    struct Step {
        const char* action;
        std::function<void()> act;
        std::vector<Changes> expected;
    };
    const Step steps[] = {
        {"load starts", [&] { ws.loadFile("vendors", "name,phone\nA,1\nB,1", "v.csv"); }, {C::busy}},
        {"load ends", finishLast, {C::busy | C::tables | C::choices}},
        {"unreadable file", [&] { ws.loadFile("vendors", "", "e.csv"); finishLast(); }, {C::busy, C::busy | C::error}},
        {"run", [&] { ws.run(); finishLast(); },
         {C::busy, C::progress, C::progress, C::busy | C::progress | C::result | C::error}},
        {"filter", [&] { ws.toggleSeverityFilter(Severity::high); }, {C::filter}},
        {"table", [&] { ws.selectTable(0); }, {C::shownTable}},
        {"search", [&] { ws.setSearchQuery("a"); }, {C::search}},
        // The old result goes when the run starts.
        {"run again", [&] { ws.run(); finishLast(); },
         {C::busy | C::result, C::progress, C::progress, C::busy | C::progress | C::result}},
        {"column", [&] { ws.chooseColumn("phone", ""); }, {C::choices | C::result}},
        {"column again", [&] { ws.chooseColumn("phone", "phone"); }, {C::choices}},
        {"sample", [&] { ws.loadSample(); }, {C::tables | C::choices}},
        {"start over", [&] { ws.startOver(); }, {C::tables | C::choices}},
    };
    for (const Step& step : steps) {
        seen.clear();
        step.act();
        EXPECT_EQ(seen, step.expected) << step.action;
    }
}

TEST(WorkspaceChanges, CoarseObserversHearEveryChange) {
    AuditWorkspace ws(toolDescriptor(), std::make_shared<SyncJobRunner>());
    int calls = 0;
    const int id = ws.subscribe([&] { ++calls; });
    ws.loadSample();
    ws.setSearchQuery("x");
    EXPECT_EQ(calls, 2);
    ws.unsubscribe(id);
    ws.startOver();
    EXPECT_EQ(calls, 2);
}

// The workspace's destructor stops a running analysis at its next progress report and waits for it;
// the runner goes with the workspace, on the owner's thread, and nothing queued reaches either.
TEST(WorkspaceLifetime, DestroyedMidRunStopsTheAnalysisAndAppliesNothingLater) {
    std::atomic<bool> unwound{false};
    ToolDescriptor tool = toolDescriptor();
    tool.analyze = [&](const TableMap&, const ColumnChoices&, const ProgressFn& progress) {
        try {
            for (int i = 0; i < 30000; ++i) {
                progress("Comparing vendor names", i / 30000.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } catch (...) {
            unwound = true;
            throw;
        }
        return AuditResult{};
    };
    OwnerQueue owner;
    auto runner = std::make_shared<ThreadJobRunner>(owner.poster());
    const std::weak_ptr<JobRunner> runnerAlive = runner;
    auto ws = std::make_unique<AuditWorkspace>(tool, std::move(runner));
    bool done = false;
    int notifications = 0;
    ws->subscribe([&] { ++notifications; });
    ws->loadSample();
    ws->run([&](bool) { done = true; });
    ASSERT_TRUE(owner.runUntil([&] { return ws->progress().has_value(); }));
    ws.reset();
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(runnerAlive.expired());
    const int before = notifications;
    owner.drain();
    EXPECT_EQ(notifications, before);
    EXPECT_FALSE(done);
}

// Jobs and their outcomes that the runner delivers after the workspace is gone: a job not begun
// never runs, an outcome or callback is never applied.
TEST(WorkspaceLifetime, LateJobsAndOutcomesFindNoWorkspace) {
    for (bool holdJobs : {false, true}) {
        auto runner = std::make_shared<HeldRunner>();
        runner->holdJobs = holdJobs;
        int analyses = 0;
        ToolDescriptor tool = twoStepTool();
        AnalyzeFn analyze = tool.analyze;
        tool.analyze = [&](const TableMap& t, const ColumnChoices& c, const ProgressFn& p) {
            ++analyses;
            return analyze(t, c, p);
        };
        bool ran = false;
        int notifications = 0;
        {
            AuditWorkspace ws(tool, runner);
            ws.subscribe([&] { ++notifications; });
            ws.loadSample();
            ws.run([&](bool) { ran = true; });
            ws.loadFile("staff", std::string(staffSampleCsv()), "s.csv");
            notifications = 0;
        }
        runner->startWaiting();
        while (!runner->held.empty()) runner->finish(0);
        EXPECT_EQ(analyses, holdJobs ? 0 : 1) << holdJobs;
        EXPECT_FALSE(ran) << holdJobs;
        EXPECT_EQ(notifications, 0) << holdJobs;
    }
}

// The real audit unwinds from a report in the middle of the name comparison (its worker threads
// and the identifier grouping beside it included) when the workspace goes away.
TEST(WorkspaceLifetime, TheAuditStopsInsideTheNameComparison) {
    std::string csv = "id,name,tax\n";
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i * 7919 % 100000);
        csv += "V" + std::to_string(i) + ",Vendor " + n + " Trading " + n + " Ltd,T" + std::to_string(i % 50) + "\n";
    }
    std::atomic<bool> held{false}, unwound{false};
    ToolDescriptor tool = toolDescriptor();
    const AnalyzeFn audit = tool.analyze;
    tool.analyze = [&](const TableMap& t, const ColumnChoices& c, const ProgressFn& progress) {
        // The first report past the start of a phase waits here, reporting again, until a report
        // throws.
        const ProgressFn holding = [&](std::string_view phase, double fraction) {
            progress(phase, fraction);
            if (fraction <= 0 || held.exchange(true)) return;
            for (int i = 0; i < 30000; ++i) {
                try {
                    progress(phase, fraction);
                } catch (...) {
                    unwound = true;
                    throw;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        return audit(t, c, holding);
    };
    OwnerQueue owner;
    auto ws = std::make_unique<AuditWorkspace>(tool, std::make_shared<ThreadJobRunner>(owner.poster()));
    ws->loadFile("vendors", csv, "v.csv");
    ASSERT_TRUE(owner.runUntil([&] { return !ws->busy(); }));
    ASSERT_TRUE(ws->canRun());
    ws->run();
    ASSERT_TRUE(owner.runUntil([&] { return held.load(); }));
    ws.reset();
    EXPECT_TRUE(unwound);
}

} // namespace
} // namespace corvanel
