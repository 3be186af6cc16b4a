#include "shell/services/fakes.hpp"
#include "shell/services/secure_store.hpp"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvanel {
namespace {

// Collects the callbacks' answers; each must arrive exactly once and only after the call returned.
struct Answers {
    int reads = 0;
    int writes = 0;
    std::optional<std::string> value;
    bool written = false;
    bool readReturned = false;
    bool writeReturned = false;
};

void readInto(SecureStore& store, const std::string& key, Answers& answers) {
    answers.readReturned = false;
    store.read(key, [&answers](std::optional<std::string> value) {
        EXPECT_TRUE(answers.readReturned) << "read answered inside the call";
        ++answers.reads;
        answers.value = std::move(value);
    });
    answers.readReturned = true;
}

void writeInto(SecureStore& store, const std::string& key, const std::string& value, Answers& answers) {
    answers.writeReturned = false;
    store.write(key, value, [&answers](bool ok) {
        EXPECT_TRUE(answers.writeReturned) << "write answered inside the call";
        ++answers.writes;
        answers.written = ok;
    });
    answers.writeReturned = true;
}

// No usable store (ctest runs this without a session bus; dbus_session_tests.sh runs it again on a
// bus where the keyring starts but cannot be unlocked): both operations fail quietly and at once.
TEST(KeychainStoreWithoutService, FailsQuietlyAndQuickly) {
    if (qEnvironmentVariableIsSet("CORVANEL_KEYRING_TEST")) GTEST_SKIP() << "a keyring is running";
    KeychainStore store;
    Answers answers;
    readInto(store, "kq.lang.v1", answers);
    writeInto(store, "kq.lang.v1", "de", answers);
    // A hung D-Bus call would take 25 s; a quiet failure takes milliseconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.reads == 1 && answers.writes == 1; }, 5000));
    EXPECT_EQ(answers.value, std::nullopt);
    EXPECT_FALSE(answers.written);
    QTest::qWait(50);
    EXPECT_EQ(answers.reads, 1);
    EXPECT_EQ(answers.writes, 1);
}

TEST(KeychainStoreWithoutService, DroppedStoreDropsItsCallbacks) {
    auto store = std::make_unique<KeychainStore>();
    int calls = 0;
    store->read("kq.lang.v1", [&](std::optional<std::string>) { ++calls; });
    store.reset();
    QTest::qWait(200);
    EXPECT_EQ(calls, 0);
}

// A locked or new keyring puts up a password prompt for each request that reaches it. Whatever the
// user answers, the store reaches it again only while it has not refused: after a refusal every
// request fails at once, and requests that arrive while a prompt is open wait for its answer.
TEST(KeychainStorePrompts, AskedAgainOnlyUntilTheFirstRefusal) {
    struct Case {
        const char* what;
        CredentialAnswer answer;
        bool stored;       // the language was kept from an earlier session
        int requests;      // requests that reached the credential store (the read, three writes)
        bool written;      // what the writes report
    };
    const Case cases[] = {
        {"locked keyring, prompt cancelled at the start-up read", CredentialAnswer::Refused, true, 1, false},
        {"new keyring: nothing to read, its creation cancelled at the first write", CredentialAnswer::Refused, false, 1, false},
        {"unlocked keyring", CredentialAnswer::Done, true, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* backend = new PromptingBackend;
        backend->answer = c.answer;
        if (c.stored) backend->values["kq.lang.v1"] = "de";
        KeychainStore store{std::unique_ptr<CredentialBackend>(backend)};
        if (c.stored) {
            Answers start;
            readInto(store, "kq.lang.v1", start);
            ASSERT_TRUE(QTest::qWaitFor([&] { return start.reads == 1; }));
            EXPECT_EQ(start.value, c.answer == CredentialAnswer::Done ? std::optional<std::string>("de") : std::nullopt);
        }
        for (const std::string code : {"fr", "ar", "ja"}) {
            Answers answers;
            writeInto(store, "kq.lang.v1", code, answers);
            ASSERT_TRUE(QTest::qWaitFor([&] { return answers.writes == 1; }));
            EXPECT_EQ(answers.written, c.written) << code;
        }
        EXPECT_EQ(backend->requests, c.requests);
        EXPECT_EQ(store.refused(), !c.written);
    }
}

TEST(KeychainStorePrompts, RequestsWaitForTheOpenPrompt) {
    auto* backend = new PromptingBackend;
    backend->holding = true;  // the start-up read's prompt stays open
    KeychainStore store{std::unique_ptr<CredentialBackend>(backend)};
    Answers start, first, second;
    readInto(store, "kq.lang.v1", start);
    writeInto(store, "kq.lang.v1", "de", first);
    writeInto(store, "kq.lang.v1", "fr", second);
    QTest::qWait(20);
    EXPECT_EQ(backend->requests, 1);
    backend->release();  // cancelled
    ASSERT_TRUE(QTest::qWaitFor([&] { return start.reads + first.writes + second.writes == 3; }));
    EXPECT_EQ(backend->requests, 1);
    EXPECT_FALSE(first.written);
    EXPECT_FALSE(second.written);

    // Answered: the waiting requests go one after the other.
    auto* unlocked = new PromptingBackend;
    unlocked->answer = CredentialAnswer::Done;
    unlocked->holding = true;
    KeychainStore later{std::unique_ptr<CredentialBackend>(unlocked)};
    Answers a, b;
    writeInto(later, "kq.lang.v1", "de", a);
    writeInto(later, "kq.lang.v1", "fr", b);
    QTest::qWait(20);
    EXPECT_EQ(unlocked->requests, 1);
    unlocked->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.writes + b.writes == 2; }));
    EXPECT_TRUE(a.written && b.written);
    EXPECT_EQ(unlocked->values["kq.lang.v1"], "fr");
}

// Runs only inside dbus_session_tests.sh, which starts GNOME Keyring on a private session bus with a
// throw-away home folder.
TEST(KeychainStoreWithKeyring, WritesAndReadsBack) {
    if (!qEnvironmentVariableIsSet("CORVANEL_KEYRING_TEST")) {
        GTEST_SKIP() << "needs a private keyring: run tests/services/dbus_session_tests.sh";
    }
    KeychainStore store(QStringLiteral("Corvanel test"));
    const std::string key = "kq.test." + std::to_string(QDateTime::currentMSecsSinceEpoch()) + ".v1";

    Answers missing;
    readInto(store, key, missing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.reads == 1; }, 5000));
    EXPECT_EQ(missing.value, std::nullopt);

    for (const std::string value : {"de", "zh", "Tiếng Việt"}) {
        Answers answers;
        writeInto(store, key, value, answers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.writes == 1; }, 5000));
        EXPECT_TRUE(answers.written);
        readInto(store, key, answers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.reads == 1; }, 5000));
        EXPECT_EQ(answers.value, value);
    }
}

} // namespace
} // namespace corvanel
