/*
 * Runs the application in a window for each test and drives it by objectName, mouse clicks and
 * property reads. start() builds the view, hands the test's replacements to the start-up code and
 * keeps the returned context, and the other window helpers need that view. A test may start again
 * after resetting the view. QML warnings gather over all starts and are judged once, in
 * TearDown().
 */
#include "desk_fixture.hpp"

#include <QAccessible>
#include <QFile>
#include <QQmlEngine>

#include <functional>

namespace corvanel::desk_test {
namespace {

// Depth first, parents before children, so items sharing a name come out in tree order.
void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
    if (item->objectName() == name) out.push_back(item);
    for (QQuickItem* child : item->childItems()) collect(child, name, out);
}

} // namespace

void DeskTest::SetUp() { ASSERT_TRUE(dir.isValid()); }

void DeskTest::TearDown() {
    // This also has to happen before the fixture's members are destroyed: dir is declared last and
    // would otherwise be deleted while the application still had its review file there.
    view.reset();  // the engine owns the context
    // A binding loop, an undefined property or a type error in the QML fails the test that shows it.
    EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join('\n').toStdString();
}

void DeskTest::start(int width, int height, QStringList locales) {
    view = std::make_unique<QQuickView>();
    // Connected before the application is started, so warnings raised while the QML loads are
    // recorded as well.
    QObject::connect(view->engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& w : warnings) qmlWarnings << w.toString();
    });
    view->resize(width, height);
    shell::AppServices services;
    services.dialogs = dialogs;
    services.store = secureStore ? secureStore : std::shared_ptr<SecureStore>(store);
    services.locales = std::move(locales);
    // Never the user's own review file.
    if (reviewFile.isEmpty()) reviewFile = dir.filePath(QStringLiteral("reviews.sqlite"));
    // reviewFile is no longer empty after the first start(), so another start in the same test
    // opens the same decisions.
    services.reviewFile = reviewFile;
    if (!threadedJobs) services.runner = runner;
    context = shell::startApp(view.get(), view->engine(), std::move(services));
    ASSERT_NE(context, nullptr);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
}

void DeskTest::resize(int width, int height) {
    view->resize(width, height);
    // The new window size reaches the root item through the event loop, so callers may measure the
    // layout only after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root()->width() == width; })) << root()->width();
}

QQuickItem* DeskTest::root() const { return view->rootObject(); }

std::vector<QQuickItem*> DeskTest::items(const QString& objectName) const {
    std::vector<QQuickItem*> out;
    collect(view->contentItem(), objectName, out);
    // The stable partition keeps tree order within the visible and the hidden items. item() takes
    // the first, so it returns a hidden item only when no visible one has the name.
    std::stable_partition(out.begin(), out.end(), [](QQuickItem* i) { return i->isVisible(); });
    return out;
}

QQuickItem* DeskTest::item(const QString& objectName) const {
    auto all = items(objectName);
    return all.empty() ? nullptr : all.front();
}

bool DeskTest::shown(const QString& objectName) const {
    QQuickItem* i = item(objectName);
    return i && i->isVisible() && i->width() > 0 && i->height() > 0;
}

void DeskTest::click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
    // Scroll it into view as a user would.
    for (QQuickItem* p = target->parentItem(); p; p = p->parentItem()) {
        // Only the nearest scrolling ancestor is moved, because the loop ends after it.
        if (!p->inherits("QQuickFlickable")) continue;
        const qreal y = target->mapToItem(p, QPointF(0, 0)).y();
        if (y < 0 || y + target->height() > p->height()) {
            // y is measured from the top of the viewport, so this puts the item's top at
            // mid-height. With contentY 100, y 500 and a viewport 400 high, contentY becomes 400
            // and the item sits at 200.
            const qreal contentY = p->property("contentY").toReal() + y - p->height() / 2;
            p->setProperty("contentY", std::max<qreal>(0, contentY));
            QCoreApplication::processEvents();
        }
        break;
    }
    // Computed after the scroll, since the item's place in the scene may just have changed.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    QCoreApplication::processEvents();
}

QString DeskTest::textOf(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

QString DeskTest::accessibleName(QQuickItem* item) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Name) : QString();
}

QString DeskTest::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // A file that cannot be opened gives an empty path. On success the QFile destructor flushes
    // and closes it before the caller can use the path.
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

} // namespace corvanel::desk_test
