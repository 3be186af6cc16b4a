// Windows: the AppsUseLightTheme registry value, read again when the system broadcasts a change of
// its colour settings (WM_SETTINGCHANGE with "ImmersiveColorSet").
#include "shell/services/system_theme_source.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cwchar>
#include <windows.h>

namespace corvanel {
namespace {

// Gives nothing when the value is missing or has another type, because RRF_RT_REG_DWORD makes
// RegGetValueW fail on anything but a DWORD. The caller passes that on to
// darkFromAppsUseLightTheme, which has to give a setting for it.
std::optional<quint32> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return static_cast<quint32>(value);
}

class RegistryThemeSource final : public SystemThemeSource, public QAbstractNativeEventFilter {
public:
    explicit RegistryThemeSource(SystemTheme& theme) : SystemThemeSource(theme) {
        // The broadcast only announces changes, so the setting in force at start is read and
        // reported here.
        report(darkFromAppsUseLightTheme(readAppsUseLightTheme()));
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RegistryThemeSource() override {
        // The application object may already be gone at exit, hence the null test.
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // lParam may be 0 for this message, so it is tested before wcscmp reads through it as a
        // string.
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
            std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"ImmersiveColorSet") == 0) {
            report(darkFromAppsUseLightTheme(readAppsUseLightTheme()));
        }
        return false;  // Qt and other filters see the message too
    }
};

} // namespace

std::unique_ptr<SystemThemeSource> makePlatformThemeSource(SystemTheme& theme) {
    // The constructor uses the instance without a test, so it must exist by now.
    if (!QCoreApplication::instance()) return nullptr;
    return std::make_unique<RegistryThemeSource>(theme);
}

} // namespace corvanel
