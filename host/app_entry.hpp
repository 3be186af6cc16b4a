#pragma once
// The one interface between the program corvanel_desk and the application library it loads at run
// time. Both sides include this header; the host never links against the library.
//
// The library is built from target `corvanel_app` (libcorvanel_app.so, corvanel_app.dll,
// libcorvanel_app.dylib) and lies in the folder "data" beside the executable, in the build tree as
// in an installation.

#include <QtGlobal>

class QQmlEngine;
class QQuickWindow;

// Marks the entry point as exported from the application library. The host only looks the symbol up
// by name, so no import variant is needed.
#define CORVANEL_APP_EXPORT Q_DECL_EXPORT

namespace corvanel::host {

// Folder beside the executable that holds the application library and what it reads at run time.
inline constexpr char kDataFolder[] = "data";
// Library base name; QLibrary adds the platform's prefix and suffix.
inline constexpr char kAppLibraryName[] = "corvanel_app";
// Exported symbol the host resolves.
inline constexpr char kAppEntryName[] = "corvanel_app_main";

}  // namespace corvanel::host

// Starts the application inside the host's window. Called once, on the UI thread, after the
// QApplication exists and before the event loop runs.
//
// `window` is a hidden QQuickView of 1280 x 720 logical pixels titled "Corvanel" whose engine is
// `engine` (resize mode SizeRootObjectToView); the application puts its root item into it, e.g. with
// QQuickView::setSource or setInitialProperties + setSource. The host owns both and keeps them alive
// until the event loop ends; the host shows the window once its first frame is ready, so the
// application does not call show(). `argv` holds the `argc` command-line arguments after the
// program's own path, as UTF-8 texts; as for C's main, argv is never null and argv[argc] is null.
// The texts are valid only during the call.
//
// Returns 0 when the application is ready, non-zero when it could not start (the host then exits
// with code 1; the application writes its own reason to standard error first if it has one).
extern "C" CORVANEL_APP_EXPORT int corvanel_app_main(QQuickWindow* window, QQmlEngine* engine,
                                                     int argc, const char* const* argv);

namespace corvanel::host {

// Type of the entry point, for resolving it with QLibrary.
using AppEntry = decltype(&corvanel_app_main);

}  // namespace corvanel::host
