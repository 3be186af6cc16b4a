// Stand-in for the application library in the launch tests of corvanel_desk. CORVANEL_STUB_MODE
// chooses what it does: "fail" refuses to start; otherwise it puts a small scene into the window,
// reports on standard output what the host handed over and what the window looked like around its
// first frame, and then closes the window as a user would.
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

#include "app_entry.hpp"

namespace {

void reportDisplayedWindow(QQuickWindow* window) {
    const qreal ratio = window->devicePixelRatio();
    std::printf("after-first-frame visible=%d opacity=%g physical=%dx%d at %d,%d\n", window->isVisible() ? 1 : 0,
                window->opacity(), int(window->width() * ratio), int(window->height() * ratio),
                int(window->x() * ratio), int(window->y() * ratio));
    std::fflush(stdout);
}

}  // namespace

extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine, int argc,
                                                     const char* const* argv) {
    if (qEnvironmentVariable("CORVANEL_STUB_MODE") == QLatin1String("fail")) {
        std::fputs("stub: refusing to start\n", stderr);
        return 7;
    }
    std::printf("entry title=%s visible=%d size=%dx%d argc=%d\n", qPrintable(window->title()),
                window->isVisible() ? 1 : 0, window->width(), window->height(), argc);
    std::printf("icon-sizes=%d\n", int(QGuiApplication::windowIcon().availableSizes().size()));
    for (int i = 0; i < argc; ++i) std::printf("arg=%s\n", argv[i]);
    std::printf("argv-end=%s\n", argv[argc] == nullptr ? "null" : "set");

    QQmlComponent component(engine);
    component.setData("import QtQuick\nRectangle { color: \"#0681AE\" }", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) return 3;
    root->setParent(window);
    root->setParentItem(window->contentItem());

    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window] {
            // Runs before the host's own reaction to the same frame; the check after it is queued.
            std::printf("first-frame opacity=%g\n", window->opacity());
            QTimer::singleShot(0, window, [window] {
                reportDisplayedWindow(window);
                window->close();
            });
        },
        Qt::SingleShotConnection);
    std::fflush(stdout);
    return 0;
}
