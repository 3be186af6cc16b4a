/*
 * Holds the update state QML reads and passes the download address to an opener supplied by
 * start-up. setInstance must run before QML first asks for the singleton, since create hands out
 * that stored pointer.
 */
#include "shell_model.hpp"

#include "shell/services/update_checker.hpp"

#include <QJSEngine>

namespace corvanel::shell {
namespace {
ShellModel* g_instance = nullptr;
}

void ShellModel::setInstance(ShellModel* shell) { g_instance = shell; }

ShellModel* ShellModel::create(QQmlEngine*, QJSEngine*) {
    // Otherwise the QML engine would own the singleton and delete it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

QString ShellModel::currentVersion() const { return UpdateChecker::currentVersion(); }

void ShellModel::setLatestVersion(const QString& version) {
    if (version == latest_) return;
    latest_ = version;
    emit updateChanged();
}

void ShellModel::setInstaller(QUrl url, std::function<void(const QUrl&)> open) {
    installer_ = std::move(url);
    open_ = std::move(open);
}

void ShellModel::downloadUpdate() {
    if (open_ && installer_.isValid()) open_(installer_);
}

} // namespace corvanel::shell
