/*
 * Keeps one dark flag, decided by the environment variable, else by a platform source, else by the
 * application palette. The constructor makes that choice once; later changes arrive through
 * setFromPlatform() or the event filter and meet in setDark(), which signals only a real change.
 */
#include "shell/services/system_theme.hpp"

#include "shell/services/system_theme_source.hpp"

#include <QEvent>
#include <QGuiApplication>

namespace corvanel {

std::optional<bool> darkFromOverride(const QByteArray& value) {
    if (value == "dark") return true;
    if (value == "light") return false;
    return std::nullopt;
}

// An empty optional never equals 0, so a missing value counts as light.
bool darkFromAppsUseLightTheme(std::optional<quint32> value) { return value == 0u; }

bool darkFromPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

SystemTheme::SystemTheme(QObject* parent) : QObject(parent) {
    if (auto fixed = darkFromOverride(qgetenv("CORVANEL_THEME"))) {
        dark_ = *fixed;
        fixed_ = true;
        return;
    }
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The guess comes before the source is made, so it cannot overwrite a setting the source
    // reports at once.
    if (app) dark_ = darkFromPalette(app->palette());
    source_ = makePlatformThemeSource(*this);
    // The palette is followed only where the platform offers nothing better (macOS): elsewhere it
    // reflects a Qt platform theme at best, which may disagree with the system setting.
    if (!source_ && app) app->installEventFilter(this);
}

SystemTheme::~SystemTheme() = default;

void SystemTheme::setFromPlatform(bool dark) {
    if (fixed_) return;
    setDark(dark);
}

void SystemTheme::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    emit darkChanged(dark_);
}

bool SystemTheme::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of other objects too, hence the check on
    // watched.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
        setDark(darkFromPalette(static_cast<QGuiApplication*>(watched)->palette()));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvanel
