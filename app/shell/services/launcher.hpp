// Opens web addresses in the user's default browser.
#pragma once
#include <QObject>
#include <QUrl>

namespace corvanel {

// The system launcher. The launch is not awaited and its outcome is not reported.
class Launcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE virtual void openUrl(const QUrl& url) = 0;
};

// Hands the address to the desktop (QDesktopServices). Needs a QGuiApplication.
class SystemLauncher final : public Launcher {
    Q_OBJECT
public:
    using Launcher::Launcher;
    void openUrl(const QUrl& url) override;
};

} // namespace corvanel
