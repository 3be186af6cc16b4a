/*
 * Supplies Qt's accessibility layer with an interface for Qt Quick progress bars that also carries
 * a numeric value. installProgressAccessible() registers progressFactory(), which wraps matching
 * items in a ProgressAccessible and declines other objects. The wrapper caches nothing: texts,
 * geometry, state and value are read from the item at each query.
 */
#include "progress_accessible.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvanel::shell {
namespace {

class ProgressAccessible final : public QAccessibleObject, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(QQuickItem* item) : QAccessibleObject(item) {}

    // The factory wraps only objects that passed a cast to QQuickItem, so no check is needed here.
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QWindow* window() const override { return item()->window(); }

    // The nearest accessible ancestor, as Qt's own items find it: Qt Quick answers only for items
    // that take part in accessibility, and the window stands for its content item.
    QAccessibleInterface* parent() const override {
        // Null for an item outside a window; the loop then never meets it and simply walks to the
        // topmost parent.
        QQuickItem* content = item()->window() ? item()->window()->contentItem() : nullptr;
        for (QQuickItem* p = item()->parentItem(); p; p = p->parentItem()) {
            if (p == content) return QAccessible::queryAccessibleInterface(item()->window());
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(p)) return face;
        }
        return nullptr;
    }
    // The bar is presented as a leaf, so the items it is drawn with are not reported as children.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The texts set in QML (Accessible.name and .description), read from the attached object.
    QString text(QAccessible::Text t) const override {
        const char* property = t == QAccessible::Name ? "name" : t == QAccessible::Description ? "description" : nullptr;
        if (!property) return {};
        // The attached object is a QObject child of the item, not a visual one. It is matched by
        // class name because its class is private to Qt Quick.
        for (QObject* child : item()->children())
            if (child->inherits("QQuickAccessibleAttached")) return child->property(property).toString();
        return {};
    }

    QRect rect() const override {
        QQuickItem* i = item();
        if (!i->window() || !i->isVisible()) return {};
        // The item's origin goes from item to scene to screen coordinates. The position is
        // rounded, while the size is cut to whole pixels: a width of 99.8 gives 99.
        const QPoint at = i->window()->mapToGlobal(i->mapToScene(QPointF(0, 0)).toPoint());
        return QRect(at, QSize(int(i->width()), int(i->height())));
    }

    QAccessible::Role role() const override { return QAccessible::ProgressBar; }

    QAccessible::State state() const override {
        QAccessible::State s;
        QQuickItem* i = item();
        if (!i->window() || !i->window()->isVisible() || !i->isVisible() || qFuzzyIsNull(i->opacity()))
            s.invisible = true;
        // Matches setCurrentValue(), which ignores what it is given.
        s.readOnly = true;
        return s;
    }

    // Value support is discovered through this call. The cast must name the interface, because the
    // second base sits at a different address and a void pointer cannot be adjusted later.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleObject::interface_cast(t);
    }

    // Per cent of the bar's position (its value within from..to), whole numbers as the name says them.
    QVariant currentValue() const override {
        // An indeterminate bar reports 0 here and 0 as its maximum, so the range is empty.
        // Otherwise a position of 0.456 becomes 46.
        if (item()->property("indeterminate").toBool()) return 0;
        return qRound(item()->property("position").toReal() * 100);
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return item()->property("indeterminate").toBool() ? 0 : 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Null lets QAccessible try other factories. inherits() also accepts types derived from the
// progress bar, and QAccessible takes over the returned interface.
QAccessibleInterface* progressFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !object->inherits("QQuickProgressBar")) return nullptr;
    return new ProgressAccessible(item);
}

} // namespace

void installProgressAccessible() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(progressFactory);
}

} // namespace corvanel::shell
