#include "launch.hpp"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickView>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_entry.hpp"
#include "arguments/arguments.hpp"
#include "platform.hpp"
#include "window_rules.hpp"

namespace corvanel::host {
using namespace corvanel::arguments;
namespace {

// Longest wait for the first frame before the window is displayed anyway: a window that never
// appears is worse than a blank one.
constexpr int kRevealFallbackMs = 3000;

int fail(const QString& message) {
    std::fprintf(stderr, "corvanel_desk: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    return 1;
}

// Qt ends the process with abort() when it cannot reach the window system (no display, no
// platform plugin). While the application object is being built, report that like every other
// start-up failure: Qt's own message, then exit code 1.
QtMessageHandler previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    previousHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fputs("corvanel_desk: the window system could not be opened.\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

std::vector<std::string> utf8Arguments() {
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<std::u16string_view> units;
    units.reserve(arguments.size());
    for (const QString& argument : arguments)
        units.emplace_back(reinterpret_cast<const char16_t*>(argument.utf16()), argument.size());
    return entryArguments(units);
}

// "--help" and "--version" are answered before the window system is asked for, so they work without
// a display (the manual page is made from them at build time). Qt's own options are still among the
// arguments here; only these two requests count.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const DeskCommand command = readDeskCommand(arguments);
    if (command.kind == DeskCommand::Kind::open) return std::nullopt;
    const std::string program = programName(argc > 0 ? argv[0] : "");
    const std::string text = command.kind == DeskCommand::Kind::help
                                 ? deskUsage(program)
                                 : program + " " + CORVANEL_VERSION + "\n";
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// Loads the application library and runs its entry point; false after reporting why not.
bool startApplication(QQuickView& view, QQmlEngine& engine) {
    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kDataFolder));
    addLibraryFolder(dataFolder);
    // Never unloaded: objects made by the library's code live until the process ends.
    QLibrary library(QDir(dataFolder).filePath(QLatin1String(kAppLibraryName)));
    if (!library.load()) {
        fail(QStringLiteral("could not load the application library: %1").arg(library.errorString()));
        return false;
    }
    const auto entry = reinterpret_cast<AppEntry>(library.resolve(kAppEntryName));
    if (!entry) {
        fail(QStringLiteral("the application library %1 has no entry point %2.")
                 .arg(library.fileName(), QLatin1String(kAppEntryName)));
        return false;
    }
    const EntryArguments arguments(utf8Arguments());
    if (const int status = entry(&view, &engine, arguments.argc(), arguments.argv()); status != 0) {
        fail(QStringLiteral("the application could not start (status %1).").arg(status));
        return false;
    }
    return true;
}

}  // namespace

int runDesk(int& argc, char** argv) {
    const PlatformSession session;
    if (const std::optional<int> status = answerWithoutWindow(argc, argv)) return *status;

    previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);  // QApplication, not QGuiApplication: native file dialogs need widgets
    qInstallMessageHandler(previousHandler);
    app.setWindowIcon(QIcon(QStringLiteral(":/corvanel/host/corvanel.ico")));
    app.setApplicationVersion(QStringLiteral(CORVANEL_VERSION));
    // Desktops match the window to its menu entry (and icon) by this name; Wayland calls it app id.
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVANEL_APP_ID));

    QQmlEngine engine;
    QQuickView view(&engine, nullptr);  // declared after the engine, so destroyed before it
    view.setTitle(QStringLiteral("Corvanel"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(kMainWindowLogical.x, kMainWindowLogical.y, kMainWindowLogical.width,
                     kMainWindowLogical.height);

    // Without a handler Qt aborts when the graphics cannot start; end with a message and 1 instead.
    // Queued, since the error can come from within show(), before the event loop runs.
    QObject::connect(&view, &QQuickWindow::sceneGraphError, &app,
                     [&app](QQuickWindow::SceneGraphError, const QString& message) {
                         fail(QStringLiteral("the window could not be drawn: %1").arg(message));
                         QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                     });

    if (!startApplication(view, engine)) return 1;

    const auto titleBarTheme = followSystemTitleBarTheme(view);
    concealWindow(view);
    bool revealed = false;
    const auto reveal = [&view, &revealed] {
        if (revealed) return;
        revealed = true;
        revealWindow(view);
    };
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, reveal, Qt::SingleShotConnection);
    QTimer::singleShot(kRevealFallbackMs, &view, reveal);
    view.show();
    return app.exec();
}

}  // namespace corvanel::host
