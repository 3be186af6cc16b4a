// Start-up of the application library and the objects it keeps for the life of the process.
#pragma once
#include "language_adapter.hpp"
#include "screens/file_dialogs.hpp"
#include "shell/services/launcher.hpp"
#include "shell/services/secure_store.hpp"
#include "shell/services/system_theme.hpp"
#include "shell/services/update_checker.hpp"
#include "workspace/job_runner.hpp"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace corvanel {
class AuditWorkspace;
namespace screens {
class ScreenModels;
class ReviewSession;
class ReviewModel;
} // namespace screens
} // namespace corvanel

namespace corvanel::shell {

class Theme;
class ShellModel;

// What start-up takes from the platform; tests hand in fakes.
struct AppServices {
    std::shared_ptr<screens::FileDialogs> dialogs;
    std::shared_ptr<SecureStore> store;  // null: nothing is read or stored
    QStringList locales;                  // the OS's preferred UI languages
    SystemTheme* systemTheme = nullptr;   // null: the light theme
    UpdateChecker* updateChecker = nullptr;  // null: no update button
    Launcher* launcher = nullptr;
    std::shared_ptr<JobRunner> runner;  // null: one thread per job, answers via the event loop
    QString reviewFile;  // the review decisions' file; "": reviews.sqlite in the application-data folder
};

// Everything start-up creates; lives until the window closes.
class AppContext : public QObject {
    Q_OBJECT
public:
    AppContext(AppServices services, QObject* parent);
    ~AppContext() override;

    Theme* theme() const { return theme_; }
    LanguageAdapter* language() const { return l10n_; }
    ShellModel* shellModel() const { return shell_; }
    AuditWorkspace& workspace() const { return *workspace_; }
    screens::ScreenModels* screenModels() const { return screens_; }
    screens::ReviewSession* reviews() const { return reviews_; }
    screens::ReviewModel* reviewPage() const { return reviewPage_; }
    const AppServices& services() const { return services_; }

    // Language start-up (awaited): stored choice, else the system language.
    void restoreLanguage();
    // Creates the workspace and the screens' models (after the language is known).
    void createWorkspace();

private:
    AppServices services_;
    Theme* theme_ = nullptr;
    LanguageAdapter* l10n_ = nullptr;
    ShellModel* shell_ = nullptr;
    std::unique_ptr<AuditWorkspace> workspace_;
    screens::ScreenModels* screens_ = nullptr;
    screens::ReviewSession* reviews_ = nullptr;
    screens::ReviewModel* reviewPage_ = nullptr;
};

// Registers the bundled fonts and the style; once per process.
void prepareToolkit();

// The whole start-up: language, workspace, then the app root put into the window. Returns null
// (with the reasons on standard error) when the root cannot be created.
AppContext* startApp(QQuickWindow* window, QQmlEngine* engine, AppServices services);

} // namespace corvanel::shell
