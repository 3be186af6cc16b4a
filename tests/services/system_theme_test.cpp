/*
 * Checks how the light or dark setting is decided from three sources: an environment variable, the
 * desktop portal's D-Bus setting and the palette. The first three tests hand values straight to
 * the deciding functions, or build a SystemTheme under the override. The fixture tests put a fake
 * portal on the session bus under the real portal's name and let a SystemTheme talk to it. Those
 * answers arrive through the event loop, so these tests wait with qWaitFor or qWait instead of
 * checking at once.
 */
#include "shell/services/system_theme.hpp"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace corvanel {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body overwrites it. Only the name's
    // pointer is kept, so the name must outlive this object; a string literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // A variable that did not exist is removed again, not set to empty: qgetenv returns an empty
    // array in both cases, so had_ has to tell them apart.
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Each pass puts the previous value inside one more QDBusVariant: levels 0 returns the value
// itself, levels 2 gives a variant in a variant.
QVariant wrapped(const QVariant& value, int levels) {
    QVariant v = value;
    for (int i = 0; i < levels; ++i) v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

TEST(SystemTheme, EnvironmentOverrideFixesTheSetting) {
    struct Case {
        QByteArray value;
        std::optional<bool> dark;
    };
    // Only the exact lower-case words count. Any other text, the empty one included, gives
    // nullopt, which is distinct from a definite false.
    const Case cases[] = {
        {"dark", true}, {"light", false}, {"Dark", std::nullopt}, {"", std::nullopt}, {"1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(darkFromOverride(c.value), c.dark);
    }
    {
        // The temporary SystemTheme is built and asked while the variable is set; the end of the
        // block restores the old value before the next case.
        ScopedEnv env("CORVANEL_THEME", "dark");
        EXPECT_TRUE(SystemTheme().dark());
    }
    {
        ScopedEnv env("CORVANEL_THEME", "light");
        EXPECT_FALSE(SystemTheme().dark());
    }
}

TEST(SystemTheme, PortalValueParsing) {
    struct Case {
        QVariant value;
        std::optional<bool> dark;
        const char* what;
    };
    // 0 is a definite "not dark", while 3 gives no answer at all. One and two wrappings are opened
    // and six are refused, so the unwrapping is bounded.
    const Case cases[] = {
        {QVariant::fromValue(1u), true, "prefer dark"},
        {QVariant::fromValue(2u), false, "prefer light"},
        {QVariant::fromValue(0u), false, "no preference"},
        {QVariant::fromValue(3u), std::nullopt, "unknown value"},
        {wrapped(QVariant::fromValue(1u), 1), true, "as SettingChanged sends it"},
        {wrapped(QVariant::fromValue(1u), 2), true, "as Read returns it"},
        {wrapped(QVariant::fromValue(2u), 2), false, "as Read returns it, light"},
        {wrapped(QVariant::fromValue(1u), 6), std::nullopt, "wrapped beyond reason"},
        {QVariant::fromValue(QString("1")), std::nullopt, "a string"},
        {wrapped(QVariant::fromValue(QString("dark")), 2), std::nullopt, "a wrapped string"},
        {QVariant(), std::nullopt, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(darkFromPortalValue(c.value), c.dark) << c.what;
    }
}

TEST(SystemTheme, PaletteGuess) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor("#202124"));
    dark.setColor(QPalette::WindowText, QColor("#e8eaed"));
    EXPECT_TRUE(darkFromPalette(dark));
    QPalette light;
    light.setColor(QPalette::Window, QColor("#f4f9fb"));
    light.setColor(QPalette::WindowText, QColor("#0d1d23"));
    EXPECT_FALSE(darkFromPalette(light));
}

// A stand-in for xdg-desktop-portal's Settings interface on the private session bus.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // What Read answers. Assigning it announces nothing; a test calls change() to send the signal.
    uint colorScheme = 1;

public slots:
    // Version 1 of the interface: the value comes wrapped in a second variant.
    QDBusVariant Read(const QString& ns, const QString& key) {
        if (ns != "org.freedesktop.appearance" || key != "color-scheme") {
            // The error reply takes the place of the normal one, so the empty value returned next
            // is not sent.
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme))));
    }

signals:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);
};

// Runs only on the private bus of dbus_session_tests.sh, where this process may own the portal's name.
class SystemThemePortal : public ::testing::Test {
protected:
    // The object is registered before the service name, so a client that finds the name also finds
    // the object behind it.
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("CORVANEL_DBUS_SESSION_TEST")) {
            GTEST_SKIP() << "needs a private session bus: run tests/services/dbus_session_tests.sh";
        }
        ASSERT_TRUE(portalBus.isConnected());
        const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
        ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &portal, exported));
        ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));
    }
    // This also runs after a skip in SetUp, when nothing was registered.
    void TearDown() override {
        portalBus.unregisterService("org.freedesktop.portal.Desktop");
        portalBus.unregisterObject("/org/freedesktop/portal/desktop");
    }

    // Sends the value in a single variant and leaves portal.colorScheme alone, so a later Read
    // would still give the old value.
    void change(const QString& ns, const QString& key, uint value) {
        emit portal.SettingChanged(ns, key, QDBusVariant(QVariant::fromValue(value)));
    }

    FakePortal portal;
    QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal");
};

TEST_F(SystemThemePortal, ReadsTheSettingAndFollowsItsChanges) {
    portal.colorScheme = 1;
    SystemTheme theme;
    // The count below includes the first turn to dark, so the spy must be connected before the
    // event loop runs and delivers the portal's answer.
    QSignalSpy changed(&theme, &SystemTheme::darkChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.dark(); }, 5000));

    change("org.freedesktop.appearance", "color-scheme", 2);
    // Light has to be seen before the next signals go out, or the later wait for dark could
    // succeed on the old state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !theme.dark(); }, 5000));

    change("org.freedesktop.appearance", "accent-color", 1);  // another setting
    change("org.gnome.desktop.interface", "color-scheme", 1);  // another namespace
    change("org.freedesktop.appearance", "color-scheme", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.dark(); }, 5000));
    // One change each for the first read (dark), the signal with 2 (light) and the signal with 1
    // (dark again).
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.at(2).at(0).toBool(), true);
}

TEST_F(SystemThemePortal, EnvironmentOverrideWinsOverThePortal) {
    ScopedEnv env("CORVANEL_THEME", "light");
    portal.colorScheme = 1;
    SystemTheme theme;
    change("org.freedesktop.appearance", "color-scheme", 1);
    // Gives a portal answer or signal time to arrive; both say dark, so without this wait the
    // check could pass before either had a chance to win.
    QTest::qWait(300);
    EXPECT_FALSE(theme.dark());
}

} // namespace
} // namespace corvanel

#include "system_theme_test.moc"
