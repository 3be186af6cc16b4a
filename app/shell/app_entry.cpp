// The entry the host program calls after it created the application, the engine and the window.
#include "startup.hpp"

#if __has_include("host/app_entry.hpp")
#include "host/app_entry.hpp"
#else
#include <QQmlEngine>
#include <QQuickWindow>
#define CORVANEL_APP_EXPORT Q_DECL_EXPORT
extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine, int argc,
                                                     const char* const* argv);
#endif

#include <QLocale>
#include <QObject>

#include <cstdio>

namespace {

// Until the platform services are linked: the CORVANEL_THEME override only.
class FixedTheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark CONSTANT)
public:
    using QObject::QObject;
    bool dark() const { return qEnvironmentVariable("CORVANEL_THEME") == QLatin1String("dark"); }
};

} // namespace

// The arguments are not used by the application.
extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine, int, const char* const*) {
    if (!window || !engine) {
        std::fprintf(stderr, "corvanel: no window or engine to start in\n");
        return 1;
    }
    using namespace corvanel;
    shell::AppServices services;
    services.dialogs = std::make_shared<screens::QtFileDialogs>();
    services.locales = QLocale::system().uiLanguages();
    services.systemTheme = new FixedTheme(engine);
    return shell::startApp(window, engine, std::move(services)) ? 0 : 1;
}

#include "app_entry.moc"
