// Every system but Windows: the window system and Qt cover the host's duties.
#include "platform.hpp"

#include <QGuiApplication>
#include <QQuickWindow>

namespace corvanel::host {

PlatformSession::PlatformSession() = default;
PlatformSession::~PlatformSession() = default;

void addLibraryFolder(const QString&) {}

namespace {

// A Wayland compositor maps a window only with its first buffer, so there is nothing to hide (and
// its Qt plugin has no window opacity).
bool windowSystemShowsFramesOnly() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void concealWindow(QQuickWindow& window) {
    if (!windowSystemShowsFramesOnly()) window.setOpacity(0.0);
}

void revealWindow(QQuickWindow& window) {
    if (!windowSystemShowsFramesOnly()) window.setOpacity(1.0);
}

std::unique_ptr<QAbstractNativeEventFilter> followSystemTitleBarTheme(QQuickWindow&) { return nullptr; }

}  // namespace corvanel::host
