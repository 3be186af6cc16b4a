/*
 * Tests the update check from comparing version texts up to whole checks against a local TLS
 * server. The comparison and body parsing are called as plain functions, and the setting tests
 * look only at the addresses a checker builds. The fixture makes two certificates once for the
 * suite, adds one of them to this process's trusted authorities and starts a fresh server for each
 * test. A test sets the checker's base address before start(), runs the event loop until
 * finished(), then compares the checker's result with what the server counted.
 */
#include "shell/services/update_checker.hpp"

#include "https_server.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvanel {
namespace {

TEST(IsNewer, ComparesTheFirstThreeNumbersAsIntegers) {
    struct Case {
        const char16_t* remote;
        bool newer;
    };
    // A plus sign separates numbers as a dot does: 1.0+5 reads as 1, 0, 5 and beats 1.0.3, while
    // the 9 in 1.0.3+9 is a fourth number and is ignored. Missing or empty numbers count as 0, so
    // 1.0 is older and 1..4 reads as 1.0.4. Comparing as integers puts 10 above 3. A letter, a
    // space or a number too large for 64 bits makes the whole text invalid, which is never newer.
    const Case cases[] = {
        {u"1.0.4", true},    {u"1.1", true},      {u"1.1.0", true},    {u"2", true},
        {u"1.0+5", true},    {u"1.0.10", true},   {u"1.0.3", false},   {u"1.0.3+9", false},
        {u"1.0.3.1", false}, {u"1.0", false},     {u"1.0.2", false},   {u"v1.2.0", false},
        {u"", false},        {u"1.0.x", false},   {u"1..4", true},    {u"1.0.4 beta", false},
        {u"01.0.4", true},   {u"99999999999999999999.0.0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewer(c.remote, u"1.0.3"), c.newer) << QString::fromUtf16(c.remote).toStdString();
    }
}

// White space around the version goes, but a suffix such as +7 stays in the returned text even
// though 1.0.4+7 is newer only by its 4. One invalid byte refuses the whole body; the readable
// part before it is not used.
TEST(NewerVersionFromBody, TrimsAndRefusesInvalidText) {
    EXPECT_EQ(newerVersionFromBody("1.0.4\n", u"1.0.3"), QString("1.0.4"));
    EXPECT_EQ(newerVersionFromBody("\t 1.0.4+7 \r\n", u"1.0.3"), QString("1.0.4+7"));
    EXPECT_EQ(newerVersionFromBody("1.0.3\n", u"1.0.3"), std::nullopt);
    EXPECT_EQ(newerVersionFromBody("1.0.4\xff", u"1.0.3"), std::nullopt);  // not UTF-8
}

TEST(UpdateCheckerSetting, DownloadAreaComesFromTheEnvironmentOrTheDefault) {
    // Clears a value inherited from the caller's environment, which would otherwise replace the
    // default under test.
    qunsetenv("CORVANEL_DOWNLOAD_BASE");
    UpdateChecker plain;
    EXPECT_EQ(plain.downloadBaseAddress(), UpdateChecker::defaultDownloadBaseAddress());
    EXPECT_EQ(QUrl(plain.downloadBaseAddress()).scheme(), "https");

    qputenv("CORVANEL_DOWNLOAD_BASE", "https://mirror.test.example/downloads/");
    UpdateChecker overridden;
    // The variable is gone before the addresses are asked for, so these checks also show that the
    // checker took its value at construction.
    qunsetenv("CORVANEL_DOWNLOAD_BASE");
    EXPECT_EQ(overridden.installerUrl(), QUrl("https://mirror.test.example/downloads/corvanel-setup.exe"));
    EXPECT_EQ(overridden.versionFileUrl(), QUrl("https://mirror.test.example/downloads/corvanel.version"));

    QSignalSpy changed(&overridden, &UpdateChecker::downloadBaseAddressChanged);
    // The setter replaces the base taken from the environment, and the file addresses follow it at
    // once.
    overridden.setDownloadBaseAddress("https://other.example/downloads/");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(overridden.installerUrl(), QUrl("https://other.example/downloads/corvanel-setup.exe"));
}

TEST(UpdateCheckerSetting, DownloadUpdateOpensWhatFitsTheSystem) {
    UpdateChecker checker;
    checker.setDownloadBaseAddress("https://mirror.test.example/downloads/");
    using Download = UpdateChecker::Download;
    EXPECT_EQ(checker.downloadUrl(Download::windowsInstaller), checker.installerUrl());
    EXPECT_EQ(checker.downloadUrl(Download::linuxPackagePage),
              QUrl("https://mirror.test.example/downloads/corvanel-linux.html"));
    EXPECT_EQ(checker.downloadUrl(Download::macDiskImage), QUrl("https://mirror.test.example/downloads/corvanel.dmg"));
#if defined(Q_OS_LINUX)
    EXPECT_EQ(checker.downloadUrl(), checker.downloadUrl(Download::linuxPackagePage));
#endif
}

// The checker against a real TLS server on loopback whose certificate this process trusts (added to
// the default SSL configuration; verification stays on).
class UpdateCheckerTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The trusted certificate is added to a copy of the
    // default configuration, which then becomes the default for connections made later in this
    // process. The second certificate is deliberately left out, so that verification rejects it.
    static void SetUpTestSuite() {
        QString error;
        trusted = test::makeTestCertificate(&error);
        untrusted = test::makeTestCertificate(&error);
        setupError = error;
        if (!trusted) return;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates({trusted->certificate});
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // A new server for each test starts with fresh counters and default answers. Without both
    // certificates the tests are skipped rather than failed.
    void SetUp() override {
        if (!trusted || !untrusted) GTEST_SKIP() << setupError.toStdString();
        server = std::make_unique<test::HttpsServer>(*trusted);
        ASSERT_TRUE(server->isListening());
    }

    // Runs one check against the server and waits for its end, which the time limit bounds.
    static void runCheck(UpdateChecker& checker, int waitMs = UpdateChecker::timeLimitMs + 3000) {
        checker.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return checker.finished(); }, waitMs));
    }

    static inline std::optional<test::TestCertificate> trusted;
    static inline std::optional<test::TestCertificate> untrusted;
    static inline QString setupError;
    std::unique_ptr<test::HttpsServer> server;
};

TEST_F(UpdateCheckerTest, OnlyAFound200WithANewerVersionMakesAnUpdateAvailable) {
    struct Case {
        int status;
        QByteArray body;
        QString expected;  // empty: no update
    };
    // Only status 200 counts, so even the successful 203 gives no update. A 200 with an HTML page
    // fails as well, because its text is no version.
    const Case cases[] = {
        {200, "1.0.4\n", "1.0.4"},
        {200, "  2.0.0+12\r\n", "2.0.0+12"},
        {200, "1.0.3", ""},
        {200, "1.0.3+9\n", ""},
        {200, "1.0.2", ""},
        {200, "", ""},
        {200, "<html>Not found</html>", ""},
        {404, "1.0.4", ""},
        {500, "1.0.4", ""},
        {203, "1.0.4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.toStdString());
        server->status = c.status;
        server->body = c.body;
        // The server is shared by all the cases, so its count keeps growing and each case looks
        // only at the increase.
        const int before = server->requests;
        UpdateChecker checker;
        checker.setDownloadBaseAddress(server->baseAddress());
        QSignalSpy result(&checker, &UpdateChecker::resultChanged);
        runCheck(checker);
        EXPECT_EQ(server->requests, before + 1);
        EXPECT_EQ(server->lastRequestLine, "GET /downloads/corvanel.version HTTP/1.1");
        // The signal comes once for each check, also when no update was found.
        EXPECT_EQ(result.count(), 1);
        EXPECT_EQ(checker.available(), !c.expected.isEmpty());
        EXPECT_EQ(checker.latestVersion(), c.expected);
    }
}

// The second start() comes while the check is running and the third after it has finished; neither
// may send anything.
TEST_F(UpdateCheckerTest, SendsOneRequestHoweverOftenStarted) {
    server->body = "1.0.4";
    UpdateChecker checker;
    checker.setDownloadBaseAddress(server->baseAddress());
    checker.start();
    checker.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.finished(); }, UpdateChecker::timeLimitMs + 3000));
    checker.start();
    QTest::qWait(200);  // room for a second request, should one be sent
    EXPECT_EQ(server->connections, 1);
    EXPECT_EQ(server->requests, 1);
    EXPECT_TRUE(checker.available());
}

TEST_F(UpdateCheckerTest, SharedCheckerIsOnePerApplication) {
    EXPECT_EQ(UpdateChecker::shared(), UpdateChecker::shared());
    // With the application as its parent, the shared checker is deleted along with it.
    EXPECT_EQ(UpdateChecker::shared()->parent(), QCoreApplication::instance());
}

TEST_F(UpdateCheckerTest, ASilentServerEndsTheCheckAfterSixSeconds) {
    server->silent = true;
    server->body = "1.0.4";
    UpdateChecker checker;
    checker.setDownloadBaseAddress(server->baseAddress());
    QElapsedTimer clock;
    clock.start();
    runCheck(checker);
    // The lower bound shows that the time limit ended the check and not an early error; 100 ms
    // allow for a timer that fires slightly early. The one request counted below shows that the
    // server was reached.
    EXPECT_GE(clock.elapsed(), UpdateChecker::timeLimitMs - 100);
    EXPECT_EQ(server->requests, 1);
    EXPECT_FALSE(checker.available());
}

TEST_F(UpdateCheckerTest, AnUntrustedCertificateIsAFailure) {
    test::HttpsServer impostor(*untrusted);
    impostor.body = "1.0.4";
    UpdateChecker checker;
    checker.setDownloadBaseAddress(impostor.baseAddress());
    runCheck(checker);
    // The handshake fails before any HTTP is sent, so the newer version offered by this server is
    // never read.
    EXPECT_EQ(impostor.requests, 0);
    EXPECT_FALSE(checker.available());
}

TEST_F(UpdateCheckerTest, OnlyHttpsIsAsked) {
    server->body = "1.0.4";
    UpdateChecker checker;
    QString plain = server->baseAddress();
    plain.replace("https:", "http:");
    checker.setDownloadBaseAddress(plain);
    runCheck(checker);
    // No connection at all means the address was refused before a socket was opened. The check
    // still reaches finished(), as runCheck requires.
    EXPECT_EQ(server->connections, 0);
    EXPECT_FALSE(checker.available());
}

TEST_F(UpdateCheckerTest, AnUnreachableServerIsAFailure) {
    // The address comes from the server object, so it must be copied before the server is
    // destroyed.
    const QString base = server->baseAddress();
    server.reset();  // nothing listens on that port any more
    UpdateChecker checker;
    checker.setDownloadBaseAddress(base);
    runCheck(checker);
    EXPECT_FALSE(checker.available());
}

} // namespace
} // namespace corvanel
