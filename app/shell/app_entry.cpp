// The entry the host program calls after it created the application, the engine and the window.
#include "startup.hpp"
#include "shell/services/system_locales.hpp"

#include "host/app_entry.hpp"


#include <QQmlEngine>

#include <cstdio>


// The arguments are not used by the application.
extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine, int, const char* const*) {
    if (!window || !engine) {
        std::fprintf(stderr, "corvanel: no window or engine to start in\n");
        return 1;
    }
    using namespace corvanel;
    shell::AppServices services;
    services.dialogs = std::make_shared<screens::QtFileDialogs>();
    services.store = std::make_shared<KeychainStore>();
    services.locales = systemLocales();
    services.systemTheme = new SystemTheme(engine);
    services.updateChecker = UpdateChecker::shared();
    services.launcher = new SystemLauncher(engine);
    return shell::startApp(window, engine, std::move(services)) ? 0 : 1;
}
