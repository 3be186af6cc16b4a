// The shell's state that QML shows: the update button and what its dialog offers.
#pragma once
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <functional>

namespace corvanel::shell {

class ShellModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY updateChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)

public:
    // No default constructor: QML must use the instance start-up made (see create()).
    explicit ShellModel(QObject* parent) : QObject(parent) {}

    static void setInstance(ShellModel* shell);
    static ShellModel* create(QQmlEngine*, QJSEngine*);

    bool updateAvailable() const { return !latest_.isEmpty(); }
    QString latestVersion() const { return latest_; }
    QString currentVersion() const;

    // Called when the update check finishes with a newer version.
    void setLatestVersion(const QString& version);
    // Where "Download update" goes, and how it is opened (the system launcher).
    void setInstaller(QUrl url, std::function<void(const QUrl&)> open);

    Q_INVOKABLE void downloadUpdate();

signals:
    void updateChanged();

private:
    QString latest_;
    QUrl installer_;
    std::function<void(const QUrl&)> open_;
};

} // namespace corvanel::shell
