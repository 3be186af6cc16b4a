#include "startup.hpp"

#include "screens/workspace_model.hpp"
#include "shell_model.hpp"
#include "theme.hpp"
#include "workspace/workspace_api.hpp"

#include <QDirIterator>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaProperty>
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

// Calls `onChange(value)` now and whenever the bool property changes.
void followBool(QObject* source, const char* name, QObject* context, std::function<void(bool)> onChange) {
    const QMetaObject* meta = source->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    onChange(property.read(source).toBool());
    if (!property.hasNotifySignal()) return;
    auto* relay = new QTimer(context);  // any QObject with a slot-less connection target will do
    QObject::connect(source, property.notifySignal(), relay, relay->metaObject()->method(
                                                                 relay->metaObject()->indexOfSlot("start()")));
    relay->setSingleShot(true);
    relay->setInterval(0);
    QObject::connect(relay, &QTimer::timeout, context,
                     [source, property, onChange] { onChange(property.read(source).toBool()); });
}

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
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

AppContext::AppContext(AppServices services, QObject* parent) : QObject(parent), services_(std::move(services)) {
    theme_ = new Theme(false, this);
    l10n_ = new Localization(this);
    shell_ = new ShellModel(this);
    l10n_->setStore(services_.store);
    if (services_.systemTheme)
        followBool(services_.systemTheme, "dark", this, [this](bool dark) { theme_->setDark(dark); });
    shell_->setInstaller(services_.installerUrl, services_.openUrl);
    if (auto* checker = services_.updateChecker) {
        followBool(checker, "available", this, [this, checker](bool available) {
            shell_->setLatestVersion(available ? checker->property("latestVersion").toString() : QString());
        });
    }
}

AppContext::~AppContext() {
    // The view model observes the workspace: it goes first.
    delete model_;
    model_ = nullptr;
    workspace_.reset();
}

void AppContext::restoreLanguage() {
    l10n_->install();
    std::optional<QString> stored;
    if (services_.store) {
        QEventLoop loop;
        bool answered = false;
        services_.store->read(QLatin1String(Localization::kStoreKey), [&](std::optional<QString> value) {
            stored = std::move(value);
            answered = true;
            loop.quit();
        });
        if (!answered) {
            QTimer::singleShot(kStoreWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    const QString code = stored && !stored->isEmpty() ? *stored : systemLanguage(services_.locales);
    l10n_->setLanguage(code);
}

void AppContext::createWorkspace() {
    auto runner = services_.runner;
    if (!runner) {
        QPointer<QObject> owner(this);
        runner = std::make_shared<ThreadJobRunner>([owner](std::function<void()> f) {
            if (owner) QMetaObject::invokeMethod(owner.data(), std::move(f), Qt::QueuedConnection);
        });
    }
    workspace_ = std::make_unique<AuditWorkspace>(toolDescriptor(), std::move(runner));
    model_ = new screens::WorkspaceModel(*workspace_, services_.dialogs, this);
    connect(l10n_, &Localization::catalogChanged, model_, &screens::WorkspaceModel::refresh);
}

AppContext* startApp(QQuickWindow* window, QQmlEngine* engine, AppServices services) {
    prepareToolkit();
    auto* context = new AppContext(std::move(services), engine);
    context->restoreLanguage();
    context->createWorkspace();

    Theme::setInstance(context->theme());
    Localization::setInstance(context->localization());
    ShellModel::setInstance(context->shellModel());
    screens::WorkspaceModel::setInstance(context->workspaceModel());
    engine->addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(context->localization(), &Localization::catalogChanged, engine, &QQmlEngine::retranslate);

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
        QQmlComponent component(engine, url);
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root) {
            for (const auto& e : component.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
            delete context;
            return nullptr;
        }
        root->setParent(window->contentItem());
        root->setParentItem(window->contentItem());
        auto fit = [root, window] { root->setSize(QSizeF(window->width(), window->height())); };
        fit();
        QObject::connect(window, &QQuickWindow::widthChanged, root, fit);
        QObject::connect(window, &QQuickWindow::heightChanged, root, fit);
    }
    if (QObject* checker = context->services().updateChecker)
        QMetaObject::invokeMethod(checker, "start", Qt::QueuedConnection);
    return context;
}

} // namespace corvanel::shell
