// Follows the operating system's light/dark setting while the program runs.
#pragma once
#include <QObject>
#include <QPalette>
#include <QVariant>

#include <memory>
#include <optional>

namespace corvanel {

class SystemThemeSource;

// Where the setting comes from:
// - CORVANEL_THEME=light or =dark in the environment fixes it (for tests and screenshots);
// - Linux: the desktop portal's org.freedesktop.appearance color-scheme over D-Bus, read at start
//   and followed through its SettingChanged signal, where a portal is present;
// - Windows: the AppsUseLightTheme registry value, read again when the system announces a change;
// - the application palette gives the first guess until a platform source answers; where there is
//   no platform source (macOS) its changes are followed, since Qt updates it with the appearance.
//   There the application must not set the palette from this value itself.
class SystemTheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    // Reads the current setting at once where that is cheap (environment, registry, palette); the
    // portal's answer arrives asynchronously, usually within milliseconds, and is reported through
    // darkChanged().
    explicit SystemTheme(QObject* parent = nullptr);
    ~SystemTheme() override;

    bool dark() const { return dark_; }

signals:
    void darkChanged(bool dark);

private:
    friend class SystemThemeSource;
    // Called by the platform source on the object's thread.
    void setFromPlatform(bool dark);
    void setDark(bool dark);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool dark_ = false;
    bool fixed_ = false;  // the environment decides; nothing else is followed
    std::unique_ptr<SystemThemeSource> source_;
};

// The value of CORVANEL_THEME: light or dark; nothing when unset or anything else.
std::optional<bool> darkFromOverride(const QByteArray& value);

#ifdef CORVANEL_HAVE_DBUS
// The portal's color-scheme value (a uint32, possibly wrapped in one or more D-Bus variants, as
// Read returns it): 1 prefers dark -> true; 0 no preference and 2 prefers light -> false; anything
// else (another type, another number) -> nothing.
std::optional<bool> darkFromPortalValue(const QVariant& value);
#endif

// Windows: AppsUseLightTheme 0 means dark; 1 or a missing value means light.
bool darkFromAppsUseLightTheme(std::optional<quint32> value);

// A palette is dark when its window colour is darker than its text colour.
bool darkFromPalette(const QPalette& palette);

} // namespace corvanel
