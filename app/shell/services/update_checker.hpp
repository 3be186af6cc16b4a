// Looks once for a newer release in the maker's download area over HTTPS. Every failure is silent:
// the result is simply "no update".
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace corvanel {

// Whether `remote` is newer than `running`: both are split at every "." and "+", the first three
// parts are read as decimal integers (a part that is not one counts as 0, a missing part as 0) and
// compared in order. So "1.0+5" is newer than "1.0.3", "1.0.3+9" and "1.0.3.1" are not.
bool isNewer(QStringView remote, QStringView running);

// The version a version file announces when it is newer than `running`: the body decoded as UTF-8
// (invalid UTF-8 gives nothing) with surrounding white space removed. Nothing when not newer.
std::optional<QString> newerVersionFromBody(const QByteArray& body, QStringView running);

class UpdateChecker : public QObject {
    Q_OBJECT
    // True once the check has finished with a newer version; never goes back to false.
    Q_PROPERTY(bool available READ available NOTIFY resultChanged)
    // The newer version as the server wrote it (trimmed); empty while none is known.
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY resultChanged)
    // The version of this program, the project version the build was made with ("1.0.3").
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    // downloadBaseAddress + "corvanel-setup.exe", the Windows installer.
    Q_PROPERTY(QUrl installerUrl READ installerUrl NOTIFY downloadBaseAddressChanged)
    // What "Download update" opens on this system (see downloadUrl).
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY downloadBaseAddressChanged)

public:
    // The kinds of download the download area offers, one per system.
    enum class Download {
        windowsInstaller,  // "corvanel-setup.exe"
        linuxPackagePage,  // "corvanel-linux.html": the page with the Debian package
        macDiskImage,      // "corvanel.dmg"
    };
    // The kind that fits the system this program was built for.
    static Download platformDownload();
    // The file of `kind` in the download area's naming ("corvanel-setup.exe" and so on).
    static QString downloadFileName(Download kind);

    // The product slug in the download area's file names.
    static constexpr const char* productSlug = "corvanel";
    // Time limit for the whole response, body included.
    static constexpr int timeLimitMs = 6000;

    // The maker's download area unless overridden (a reserved example domain: no server answers).
    static QString defaultDownloadBaseAddress();

    // Reads CORVANEL_DOWNLOAD_BASE (when set and not empty) as the download area, otherwise the
    // default. Sends nothing until start().
    explicit UpdateChecker(QObject* parent = nullptr);
    ~UpdateChecker() override;

    // The one checker of the process, owned by the application object (created on first use; the
    // application object must exist). The app uses this one so that the check runs once per process
    // however often screens are rebuilt.
    static UpdateChecker* shared();

    // Starts the check on the first call; later calls do nothing (the result of the first one
    // stands for the life of this object). Asynchronous; resultChanged() reports a newer version.
    Q_INVOKABLE void start();

    bool available() const { return latestVersion_.has_value(); }
    QString latestVersion() const { return latestVersion_.value_or(QString()); }
    // True once the check has ended, with or without a newer version.
    bool finished() const { return finished_; }
    static QString currentVersion();

    // The download area, ending in "/downloads/". Only an https address is ever asked: with any
    // other scheme the check ends at once with no update. Change it before start().
    QString downloadBaseAddress() const { return base_; }
    void setDownloadBaseAddress(const QString& base);
    QUrl versionFileUrl() const;
    QUrl installerUrl() const;
    // downloadBaseAddress + downloadFileName(kind); without a kind, platformDownload()'s.
    QUrl downloadUrl(Download kind) const;
    QUrl downloadUrl() const { return downloadUrl(platformDownload()); }

signals:
    // The check has ended; available()/latestVersion() hold the outcome.
    void resultChanged();
    void downloadBaseAddressChanged();

private:
    void onReplyFinished();
    void finish(std::optional<QString> version);

    QString base_;
    bool started_ = false;
    bool finished_ = false;
    std::optional<QString> latestVersion_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer* deadline_ = nullptr;
};

} // namespace corvanel
