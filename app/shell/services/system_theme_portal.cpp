// Linux and other freedesktop systems: the desktop portal's appearance setting over D-Bus.
#include "shell/services/system_theme_source.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace corvanel {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// Bounds a portal that is being started by D-Bus activation and never answers.
constexpr int readTimeoutMs = 3000;

class PortalThemeSource final : public QObject, public SystemThemeSource {
    Q_OBJECT
public:
    explicit PortalThemeSource(SystemTheme& theme) : SystemThemeSource(theme) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        // The slot's parameter types are looked up by name: QDBusVariant must be known to the
        // meta-type system first, or the connection fails quietly.
        qRegisterMetaType<QDBusVariant>();
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));

        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                           QStringLiteral("Read"));
        read << appearanceNamespace << colorSchemeKey;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, readTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            // An error reply (no portal, or one without this setting) leaves the palette's guess.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
            if (auto dark = darkFromPortalValue(reply.arguments().constFirst())) report(*dark);
        });
    }

private slots:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
        if (ns != appearanceNamespace || key != colorSchemeKey) return;
        if (auto dark = darkFromPortalValue(QVariant::fromValue(value))) report(*dark);
    }
};

} // namespace

std::optional<bool> darkFromPortalValue(const QVariant& value) {
    // Read wraps the value in a second variant (v of v of u); SettingChanged and ReadOne do not.
    QVariant v = value;
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        v = v.value<QDBusVariant>().variant();
    }
    if (v.metaType() != QMetaType::fromType<uint>()) return std::nullopt;
    switch (v.toUInt()) {
    case 1: return true;
    case 0:
    case 2: return false;
    default: return std::nullopt;
    }
}

std::unique_ptr<SystemThemeSource> makePlatformThemeSource(SystemTheme& theme) {
    return std::make_unique<PortalThemeSource>(theme);
}

} // namespace corvanel

#include "system_theme_portal.moc"
