/*
 * Builds the application's objects in a fixed order and puts the QML root into a window. startApp
 * prepares fonts and style, makes an AppContext, waits for the language, creates the workspace
 * with its models and hands these to QML. Only then does it load the root, whose bindings may read
 * them at once. The context is a child of the engine, and the connections it makes carry theme,
 * language, update and review changes to the objects that show them.
 */
#include "startup.hpp"

#include "progress_accessible.hpp"
#include "screens/review/review_model.hpp"
#include "screens/review/review_session.hpp"
#include "screens/screen_models.hpp"
#include "shell_model.hpp"
#include "theme.hpp"
#include "workspace/heap.hpp"
#include "workspace/workspace_api.hpp"

#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QQmlAbstractUrlInterceptor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace corvanel::shell {
namespace {

constexpr const char* kRootUrl = "qrc:/Corvanel/AppRoot.qml";
// A store that neither answers nor fails must not keep the window from appearing.
constexpr int kStoreWaitMs = 3000;

// Development aid: with CORVANEL_QML_DIR set to the source tree, QML is read from the files there,
// so screens can be edited without rebuilding the library.
class SourceTreeInterceptor final : public QQmlAbstractUrlInterceptor {
public:
    explicit SourceTreeInterceptor(QString root) : root_(std::move(root)) {}
    // Only the file name is kept, so the folders are tried in order and the first match wins. With
    // the root "/src", "qrc:/Corvanel/AppRoot.qml" becomes "/src/app/shell/qml/AppRoot.qml" if
    // that file exists. A name found in none of the folders keeps its bundled address.
    QUrl intercept(const QUrl& url, DataType type) override {
        if (type != QmlFile || url.scheme() != QLatin1String("qrc") || !url.path().startsWith(QLatin1String("/Corvanel/")))
            return url;
        const QString name = url.fileName();
        for (const char* dir : {"app/shell/qml/", "app/shell/qml/controls/", "app/screens/qml/", "app/screens/review/qml/"}) {
            const QString path = root_ + QLatin1Char('/') + QLatin1String(dir) + name;
            if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);
        }
        return url;
    }

private:
    QString root_;
};

} // namespace

void prepareToolkit() {
    static bool done = false;
    if (done) return;
    done = true;
    QDirIterator fonts(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (fonts.hasNext()) QFontDatabase::addApplicationFont(fonts.next());
    // The family name the theme documents, as an alias of the font's own.
    QFont::insertSubstitution(QStringLiteral("packages/kelmora_core/PublicSans"), QStringLiteral("Public Sans"));
    QFont font(QStringLiteral("Public Sans"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    // Qt Quick Controls settles on its style when first imported, so this must come before any QML
    // that uses the controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installProgressAccessible();
}

AppContext::AppContext(AppServices services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    theme_ = new Theme(false, this);
    l10n_ = new LanguageAdapter(services_.store, this);
    shell_ = new ShellModel(this);
    if (SystemTheme* system = services_.systemTheme) {
        theme_->setDark(system->dark());
        theme_->finishAnimation();
        connect(system, &SystemTheme::darkChanged, theme_, &Theme::setDark);
    }
    if (UpdateChecker* checker = services_.updateChecker) {
        auto show = [this, checker] { shell_->setLatestVersion(checker->latestVersion()); };
        // A checker that outlives one context may have finished already, and resultChanged is not
        // sent a second time; this call picks up such a result. With no newer version the text is
        // empty, which leaves the button hidden.
        show();
        connect(checker, &UpdateChecker::resultChanged, shell_, show);
        QPointer<Launcher> launcher(services_.launcher);
        // The address is taken once, here: a later change of the checker's download base does not
        // reach the shell. The launcher is not owned, so the guarded pointer turns a click after
        // its deletion into nothing.
        shell_->setInstaller(checker->downloadUrl(), [launcher](const QUrl& url) {
            if (launcher) launcher->openUrl(url);
        });
    }
}

AppContext::~AppContext() {
    // The screens' models observe the workspace: they go first.
    delete reviewPage_;
    // The page was built on the session and the session on the workspace, so deletion runs
    // backwards. Left to QObject's own clean-up of children, they would go only after the
    // workspace_ member had been destroyed.
    delete reviews_;
    delete screens_;
    screens_ = nullptr;
    workspace_.reset();
}

void AppContext::restoreLanguage() {
    // Shared with the callback, which may run after this returns (see below).
    struct Wait {
        bool applied = false;
        QEventLoop* loop = nullptr;
    };
    auto wait = std::make_shared<Wait>();
    l10n_->restore(services_.locales, [wait] {
        wait->applied = true;
        if (wait->loop) wait->loop->quit();
    });
    // A store that neither answers nor fails must not keep the window from appearing; its late
    // answer still applies the language.
    if (!wait->applied) {
        // Reached only when the callback did not run inside restore(); a quit() sent before exec()
        // would be lost, and the wait would then last the full limit.
        QEventLoop loop;
        wait->loop = &loop;
        // With the loop as its context, the timer's call is dropped if the store answers first and
        // the loop is gone.
        QTimer::singleShot(kStoreWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // The loop is about to leave scope; a late callback must find null here, not a dangling
        // pointer.
        wait->loop = nullptr;
    }
}

void AppContext::createWorkspace() {
    auto runner = services_.runner;
    if (!runner) {
        QPointer<QObject> owner(this);
        runner = std::make_shared<ThreadJobRunner>([owner](std::function<void()> f) {
            // Queued, so that f runs later from the event loop of the context's thread and not on
            // the job thread that hands it over.
            if (owner) QMetaObject::invokeMethod(owner.data(), std::move(f), Qt::QueuedConnection);
        });
    }
    workspace_ = std::make_unique<AuditWorkspace>(toolDescriptor(), std::move(runner));
    screens_ = new screens::ScreenModels(*workspace_, services_.dialogs, this);
    connect(l10n_, &LanguageAdapter::catalogChanged, screens_, &screens::ScreenModels::refresh);

    const QString reviewFile = services_.reviewFile;
    reviews_ = new screens::ReviewSession(
        *workspace_, reviewFile.isEmpty() ? screens::ReviewSession::defaultStorePath() : reviewFile.toStdString(), this);
    reviewPage_ = new screens::ReviewModel(*reviews_, this);
    connect(l10n_, &LanguageAdapter::catalogChanged, reviews_, &screens::ReviewSession::refresh);
    connect(l10n_, &LanguageAdapter::catalogChanged, reviewPage_, &screens::ReviewModel::refresh);
    // The results view leaves out what was reviewed as not an issue while the analyst hides it.
    auto hide = [this] {
        // Passed on without predicates when dismissed entries are to be shown, which replaces
        // those set earlier.
        screens::ResultsModel::Hidden hidden;
        if (reviews_->hideDismissed()) {
            // The results view may rebuild for a new result before the review table has followed it.
            const screens::ReviewSession* session = reviews_;
            const AuditWorkspace* workspace = workspace_.get();
            // Row and finding numbers mean something only within one result. If row 4 was
            // dismissed in the old result and the table still belongs to that one, current() is
            // false and row 4 of the new result stays visible.
            auto current = [session, workspace] { return session->table().result() == workspace->result(); };
            hidden.row = [session, current](size_t r) { return current() && session->table().dismissed(r); };
            hidden.finding = [session, current](size_t f) { return current() && session->table().findingDismissed(f); };
        }
        screens_->results()->setHidden(std::move(hidden));
    };
    connect(reviews_, &screens::ReviewSession::hideDismissedChanged, this, hide);
    // The report and the review CSV carry the decisions of the result shown.
    screens_->saving()->setReviewSource([this]() -> const review::ReviewTable* {
        if (!reviews_->available() || !workspace_->result()) return nullptr;
        const review::ReviewTable& table = reviews_->table();
        // Decisions of an earlier result must not end up in the files saved for the present one,
        // so a table that lags behind counts as none.
        return table.result() == workspace_->result() ? &table : nullptr;
    });
    screens_->saving()->setHistorySource([this] { return reviews_->history(); });
    connect(reviews_, &screens::ReviewSession::decisionsChanged, this, [this, hide] {
        // While nothing is hidden, a changed decision cannot alter which rows appear, so the view
        // is left alone.
        if (reviews_->hideDismissed()) hide();
    });
}

AppContext* startApp(QQuickWindow* window, QQmlEngine* engine, AppServices services) {
    keepHeapForRuns();
    prepareToolkit();
    auto* context = new AppContext(std::move(services), engine);
    context->restoreLanguage();
    context->createWorkspace();

    Theme::setInstance(context->theme());
    LanguageAdapter::setInstance(context->language());
    ShellModel::setInstance(context->shellModel());
    context->screenModels()->publish();
    context->screenModels()->setGarbageCollector([engine = QPointer<QQmlEngine>(engine)] {
        if (engine) engine->collectGarbage();
    });
    screens::ReviewSession::setInstance(context->reviews());
    screens::ReviewModel::setInstance(context->reviewPage());
    engine->addImportPath(QStringLiteral("qrc:/"));
    if (const QString tree = qEnvironmentVariable("CORVANEL_QML_DIR"); !tree.isEmpty()) {
        // The engine keeps a bare pointer to the interceptor, so it has to outlive the engine.
        // Being static, it also keeps the first folder it was given if startApp runs again.
        static SourceTreeInterceptor interceptor(tree);
        engine->addUrlInterceptor(&interceptor);
    }
    QObject::connect(context->language(), &LanguageAdapter::catalogChanged, engine, &QQmlEngine::retranslate);

    const QUrl url(QString::fromLatin1(kRootUrl));
    if (auto* view = qobject_cast<QQuickView*>(window)) {
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(url);
        if (view->status() != QQuickView::Ready || !view->rootObject()) {
            for (const auto& e : view->errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
            delete context;
            return nullptr;
        }
    } else {
        // A plain window, unlike QQuickView, neither loads QML nor sizes a root item, so both are
        // done by hand in this branch.
        QQmlComponent component(engine, url);
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root) {
            for (const auto& e : component.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
            delete context;
            return nullptr;
        }
        // The two parents do different work: the QObject parent deletes the root along with the
        // window's content, while the parent item places it in the scene. Without the second
        // nothing would be drawn.
        root->setParent(window->contentItem());
        root->setParentItem(window->contentItem());
        auto fit = [root, window] { root->setSize(QSizeF(window->width(), window->height())); };
        fit();
        // With root as the context object, the connection ends when root is deleted, so fit never
        // runs on a dead item.
        QObject::connect(window, &QQuickWindow::widthChanged, root, fit);
        QObject::connect(window, &QQuickWindow::heightChanged, root, fit);
    }
    // The header is built: the check runs once for the process.
    if (UpdateChecker* checker = context->services().updateChecker) checker->start();
    return context;
}

} // namespace corvanel::shell
