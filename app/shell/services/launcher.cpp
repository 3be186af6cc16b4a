/*
 * Forwards to QDesktopServices and drops its success flag.
 */
#include "shell/services/launcher.hpp"

#include <QDesktopServices>

namespace corvanel {

void SystemLauncher::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

} // namespace corvanel
