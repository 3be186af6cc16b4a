#pragma once
// Operating-system duties of the host beyond what Qt does by itself. The Windows versions live in
// win32/platform_win32.cpp; platform_generic.cpp serves every other system.
#include <QtCore/QAbstractNativeEventFilter>
#include <memory>

class QQuickWindow;
class QString;

namespace corvanel::host {

// Process-wide set-up for the whole life of main, made before the QApplication exists and undone
// after it is gone. Windows: attaches to the console of the parent process if it has one (so a
// start from a terminal shows the program's messages there) and enters a single-threaded COM
// apartment on this, the UI thread.
class PlatformSession {
public:
    PlatformSession();
    ~PlatformSession();
    PlatformSession(const PlatformSession&) = delete;
    PlatformSession& operator=(const PlatformSession&) = delete;

private:
    bool comEntered_ = false;
};

// Lets the libraries that the application library needs be found in its own folder.
// Windows: adds the folder to the DLL search path. Elsewhere the library's run path does this.
void addLibraryFolder(const QString& folder);

// Call before show(): the window is shown and renders but is not displayed until revealWindow,
// so the user never sees it before its first frame. Windows: DWM cloaking (a layered window would
// not combine with Direct3D's flip-model swap chain). Elsewhere: opacity 0, which the window
// system honours where it composites windows.
void concealWindow(QQuickWindow& window);
void revealWindow(QQuickWindow& window);

// Gives the window's title bar the system's light or dark look now and whenever the system's
// setting or colours change. Windows only (Qt 6.4 leaves the title bar light); the result must
// outlive the window's use; null elsewhere.
std::unique_ptr<QAbstractNativeEventFilter> followSystemTitleBarTheme(QQuickWindow& window);

}  // namespace corvanel::host
