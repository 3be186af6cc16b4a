// Decisions survive reopening, are matched to issues by their facts, and the file is never damaged:
// not by two writers at once, not by a killed writer, not by opening a file that is not ours.
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace corvanel::review {
namespace {

using testing::TempDir;

Decision decision(const std::string& vendor, Status status, const std::string& note = "", int64_t time = 1) {
    return {{vendor, "shared-tax", ""}, fingerprintOf({"tax", "DE1"}), status, note, "ana", time};
}

TEST(DecisionStore, KeepsTheLatestDecisionAndEveryChange) {
    TempDir dir;
    const std::string path = dir.path("reviews/decisions.sqlite");  // the folder is made
    {
        DecisionStore store(path);
        store.record({decision("V-1", Status::confirmed, "same owner", 1), decision("V-2", Status::notAnIssue, "", 2)});
        store.record({decision("V-1", Status::notAnIssue, "group company", 3)});
    }
    DecisionStore reopened(path);
    auto current = reopened.decisions();
    std::sort(current.begin(), current.end(), [](auto& a, auto& b) { return a.key.vendor < b.key.vendor; });
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0], decision("V-1", Status::notAnIssue, "group company", 3));
    EXPECT_EQ(current[1], decision("V-2", Status::notAnIssue, "", 2));
    const auto history = reopened.history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].note, "same owner");
    EXPECT_EQ(history[2].note, "group company");
}

// An undo puts earlier decisions back as they were, drops those that had none, and is in the history.
// Another connection's writes show in the change counter; this connection's own do not.
TEST(DecisionStore, RestoresEarlierDecisionsAndCountsOtherWriters) {
    TempDir dir;
    const std::string path = dir.path("decisions.sqlite");
    DecisionStore store(path);
    const Decision before = decision("V-1", Status::confirmed, "escalated", 1);
    store.record({before});
    const int64_t counter = store.changeCounter();
    store.record({decision("V-1", Status::notAnIssue, "", 5), decision("V-2", Status::notAnIssue, "", 5)});
    EXPECT_EQ(store.changeCounter(), counter);
    store.restore({before}, {{"V-2", "shared-tax", ""}}, "bo", 9);
    EXPECT_EQ(store.decisions(), std::vector<Decision>{before});
    const auto history = store.history();
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[3].status, Status::confirmed);
    EXPECT_EQ(history[3].note, "escalated");
    EXPECT_EQ(history[3].user, "bo");
    EXPECT_EQ(history[4].key.vendor, "V-2");
    EXPECT_EQ(history[4].status, Status::open);
    EXPECT_EQ(history[4].timeMs, 9);

    DecisionStore(path).record({decision("V-3", Status::confirmed)});
    EXPECT_NE(store.changeCounter(), counter);
}

TEST(DecisionIndex, AppliesADecisionOnlyWhileItsFactsHold) {
    const uint64_t fp = fingerprintOf({"tax", "DE1"});
    DecisionIndex index({decision("V-1", Status::notAnIssue)});
    const Applied same = index.apply({"V-1", "shared-tax", ""}, fp);
    EXPECT_EQ(same.status, Status::notAnIssue);
    EXPECT_FALSE(same.changedSinceReview);
    const Applied changed = index.apply({"V-1", "shared-tax", ""}, fingerprintOf({"tax", "DE2"}));
    EXPECT_EQ(changed.status, Status::open);
    EXPECT_TRUE(changed.changedSinceReview);
    ASSERT_NE(changed.decision, nullptr);
    EXPECT_EQ(index.apply({"V-2", "shared-tax", ""}, fp).decision, nullptr);
    EXPECT_EQ(index.apply({"V-1", "shared-bank", ""}, fp).decision, nullptr);
    // Parts are not confused by where they are cut.
    EXPECT_NE(fingerprintOf({"ab", "c"}), fingerprintOf({"a", "bc"}));
    // Stored fingerprints must keep matching in later versions: the function may never change.
    EXPECT_EQ(fp, 0x23b65caca169714cull);
}

// Writes a SQLite file with the given header values and one table, as another program might.
void makeDatabase(const std::string& path, int userVersion, int applicationId) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "CREATE TABLE t(x); PRAGMA user_version=" + std::to_string(userVersion) +
                            "; PRAGMA application_id=" + std::to_string(applicationId) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(DecisionStore, RefusesFilesItCannotUseAndLeavesThemAsTheyAre) {
    TempDir dir;
    const std::string damaged = dir.file("damaged.sqlite", std::string(4096, 'x'));
    const std::string foreign = dir.path("foreign.sqlite");
    makeDatabase(foreign, 0, 0);
    const std::string newer = dir.path("newer.sqlite");
    {
        DecisionStore store(newer);
    }
    makeDatabase(newer, DecisionStore::kSchemaVersion + 1, 0x43525652);
    struct Case {
        std::string path, why;
    } cases[] = {
        {damaged, "is damaged or not a review file."},
        {foreign, "is not a Corvanel review file."},
        {newer, "was written by a newer version of Corvanel."},
    };
    for (const auto& c : cases) {
        const std::string before = testing::readFile(c.path);
        try {
            DecisionStore store(c.path);
            ADD_FAILURE() << c.path;
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The review file " + c.path + " " + c.why + " Reviews are off; the file was left as it is.");
        }
        EXPECT_EQ(testing::readFile(c.path), before) << c.path;
    }
}

// Records `count` decisions of its own, one transaction each, in a child process.
pid_t decideInChild(const std::string& path, const std::string& prefix, int count) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    try {
        DecisionStore store(path);
        for (int i = 0; i < count; ++i) store.record({decision(prefix + std::to_string(i), Status::confirmed)});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", prefix.c_str(), e.what());
        ::_exit(1);
    }
    ::_exit(0);
}

TEST(DecisionStore, TwoWritersAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir.path("shared.sqlite");
    const pid_t a = decideInChild(path, "A-", 150);
    const pid_t b = decideInChild(path, "B-", 150);
    for (pid_t p : {a, b}) {
        int status = 0;
        ASSERT_EQ(::waitpid(p, &status, 0), p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    DecisionStore store(path);
    EXPECT_EQ(store.decisions().size(), 300u);
    EXPECT_EQ(store.history().size(), 300u);
}

TEST(DecisionStore, AWriterKilledMidwayLeavesAConsistentFile) {
    TempDir dir;
    const std::string path = dir.path("killed.sqlite");
    {
        DecisionStore store(path);  // created before the child starts, so the kill lands mid-decisions
    }
    const pid_t child = decideInChild(path, "K-", 1'000'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    DecisionStore store(path);
    const size_t decided = store.decisions().size();
    EXPECT_GT(decided, 0u);
    EXPECT_EQ(store.history().size(), decided);  // every decision has its history entry, and no more
    store.record({decision("after", Status::open)});
    EXPECT_EQ(store.decisions().size(), decided + 1);
}

} // namespace
} // namespace corvanel::review
