// The entry the host program calls after it created the application, the engine and the window.
#include "open_files.hpp"
#include "startup.hpp"
#include "shell/services/system_locales.hpp"

#include "host/app_entry.hpp"
#include "arguments/arguments.hpp"

#include <QQmlEngine>

#include <cstdio>
#include <string>
#include <vector>

// The arguments name the files to open (see arguments/arguments.hpp).
extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine, int argc,
                                                     const char* const* argv) {
    // Checked before any service is created; the host gets 1 as the sign that nothing was started.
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
    // `services` is moved from here and must not be used afterwards. A null context means the
    // start failed, and the arguments are then not read.
    shell::AppContext* context = shell::startApp(window, engine, std::move(services));
    if (!context) return 1;

    arguments::DeskCommand command = arguments::readDeskCommand(std::vector<std::string>(argv, argv + argc));
    // Arguments that are not understood are reported on stderr but do not stop the start or change
    // the return value.
    for (const std::string& ignored : command.ignored)
        std::fprintf(stderr, "corvanel: ignored argument \"%s\"\n", ignored.c_str());
    // Opening needs the context, so the files named in the arguments come after startApp().
    shell::openFiles(*context, std::move(command.files));
    return 0;
}
