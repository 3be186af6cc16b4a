// Windows duties of the host: the parent console, the COM apartment, the DLL folder, cloaking until
// the first frame, and a title bar that follows the system's light or dark setting.
#include "platform.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>

#include "window_rules.hpp"

namespace corvanel::host {
namespace {

// DwmSetWindowAttribute numbers, spelled out because older SDK headers lack the names.
constexpr DWORD kDwmCloak = 13;                  // DWMWA_CLOAK
constexpr DWORD kDwmUseImmersiveDarkMode = 20;   // DWMWA_USE_IMMERSIVE_DARK_MODE

// A GUI program starts without standard streams. Point the missing ones at the console just
// attached or allocated; streams the parent redirected to a file or pipe stay as they are.
void connectStreamsToConsole() {
    FILE* reopened = nullptr;
    if (_fileno(stdout) < 0) freopen_s(&reopened, "CONOUT$", "w", stdout);
    if (_fileno(stderr) < 0) freopen_s(&reopened, "CONOUT$", "w", stderr);
    // std::cout and std::cerr write through these same FILE objects, so they follow.
}

// Started from a terminal: use its console. Started from Explorer under a debugger: make one.
// Otherwise there is no console at all.
void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || (IsDebuggerPresent() && AllocConsole()))
        connectStreamsToConsole();
}

HWND windowHandle(QQuickWindow& window) {
    return reinterpret_cast<HWND>(window.winId());  // creates the native window if need be
}

void setCloaked(QQuickWindow& window, bool cloaked) {
    const BOOL value = cloaked ? TRUE : FALSE;
    DwmSetWindowAttribute(windowHandle(window), kDwmCloak, &value, sizeof value);
}

std::optional<std::uint32_t> appsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

void applyTitleBarTheme(HWND hwnd) {
    const std::optional<bool> dark = titleBarDark(appsUseLightTheme());
    if (!dark) return;  // unreadable setting: keep the system's default look
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(hwnd, kDwmUseImmersiveDarkMode, &value, sizeof value);
}

// Reads the setting again when Windows announces a changed setting (switching apps between light
// and dark sends WM_SETTINGCHANGE) or changed window colours. Qt still handles both messages.
class TitleBarThemeFilter final : public QAbstractNativeEventFilter {
public:
    explicit TitleBarThemeFilter(HWND hwnd) : hwnd_(hwnd) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        if (msg.hwnd == hwnd_ && (msg.message == WM_SETTINGCHANGE || msg.message == WM_DWMCOLORIZATIONCOLORCHANGED))
            applyTitleBarTheme(hwnd_);
        return false;
    }

private:
    HWND hwnd_;
};

}  // namespace

PlatformSession::PlatformSession() {
    attachConsole();
    // Qt's own OLE set-up (clipboard, drag and drop, native file dialogs) joins this apartment.
    comEntered_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

PlatformSession::~PlatformSession() {
    if (comEntered_) CoUninitialize();
}

void addLibraryFolder(const QString& folder) {
    const std::wstring path = QDir::toNativeSeparators(folder).toStdWString();
    SetDllDirectoryW(path.c_str());
}

void concealWindow(QQuickWindow& window) { setCloaked(window, true); }

void revealWindow(QQuickWindow& window) {
    setCloaked(window, false);
    window.update();  // draw once more now that the window is displayed
}

std::unique_ptr<QAbstractNativeEventFilter> followSystemTitleBarTheme(QQuickWindow& window) {
    const HWND hwnd = windowHandle(window);
    applyTitleBarTheme(hwnd);
    auto filter = std::make_unique<TitleBarThemeFilter>(hwnd);
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    return filter;
}

}  // namespace corvanel::host
