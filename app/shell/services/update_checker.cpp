#include "shell/services/update_checker.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <array>

namespace corvanel {
namespace {

// A version part read as a decimal integer: ASCII digits with an optional leading minus sign.
// Anything else (letters, white space, an empty part, a number out of range) counts as 0.
qint64 versionNumber(QStringView part) {
    const QStringView digits = part.startsWith(u'-') ? part.sliced(1) : part;
    if (digits.isEmpty()) return 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return 0;
    }
    bool ok = false;
    const qint64 n = part.toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::array<qint64, 3> firstThreeNumbers(QStringView version) {
    std::array<qint64, 3> numbers{};
    qsizetype begin = 0;
    for (std::size_t i = 0; i < numbers.size() && begin <= version.size(); ++i) {
        qsizetype end = begin;
        while (end < version.size() && version[end] != u'.' && version[end] != u'+') ++end;
        numbers[i] = versionNumber(version.sliced(begin, end - begin));
        begin = end + 1;
    }
    return numbers;
}

} // namespace

bool isNewer(QStringView remote, QStringView running) {
    const auto r = firstThreeNumbers(remote);
    const auto c = firstThreeNumbers(running);
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i] != c[i]) return r[i] > c[i];
    }
    return false;
}

std::optional<QString> newerVersionFromBody(const QByteArray& body, QStringView running) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) return std::nullopt;
    text = text.trimmed();
    if (!isNewer(text, running)) return std::nullopt;
    return text;
}

QString UpdateChecker::defaultDownloadBaseAddress() {
    return QStringLiteral("https://downloads.kelmora.example/downloads/");
}

QString UpdateChecker::currentVersion() { return QStringLiteral(CORVANEL_RUNNING_VERSION); }

UpdateChecker::UpdateChecker(QObject* parent)
    : QObject(parent), base_(qEnvironmentVariable("CORVANEL_DOWNLOAD_BASE")) {
    if (base_.isEmpty()) base_ = defaultDownloadBaseAddress();
}

UpdateChecker::~UpdateChecker() {
    // The reply dies with the network manager after this object is gone; it must not call back.
    if (reply_) reply_->disconnect(this);
}

UpdateChecker* UpdateChecker::shared() {
    static QPointer<UpdateChecker> instance;
    if (!instance) instance = new UpdateChecker(QCoreApplication::instance());
    return instance;
}

void UpdateChecker::setDownloadBaseAddress(const QString& base) {
    if (base == base_) return;
    base_ = base;
    emit downloadBaseAddressChanged();
}

QUrl UpdateChecker::versionFileUrl() const {
    return QUrl(base_ + QLatin1String(productSlug) + QLatin1String(".version"));
}

QUrl UpdateChecker::installerUrl() const { return downloadUrl(Download::windowsInstaller); }

UpdateChecker::Download UpdateChecker::platformDownload() {
#if defined(Q_OS_WIN)
    return Download::windowsInstaller;
#elif defined(Q_OS_MACOS)
    return Download::macDiskImage;
#else
    return Download::linuxPackagePage;
#endif
}

QString UpdateChecker::downloadFileName(Download kind) {
    const QLatin1String slug(productSlug);
    switch (kind) {
    case Download::windowsInstaller: return slug + QLatin1String("-setup.exe");
    case Download::linuxPackagePage: return slug + QLatin1String("-linux.html");
    case Download::macDiskImage: return slug + QLatin1String(".dmg");
    }
    return {};
}

QUrl UpdateChecker::downloadUrl(Download kind) const { return QUrl(base_ + downloadFileName(kind)); }

void UpdateChecker::start() {
    if (started_) return;
    started_ = true;

    const QUrl url = versionFileUrl();
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        // Report on the next turn like any other outcome, so callers see one behaviour.
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
        return;
    }

    network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Never follow a redirect from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::onReplyFinished);

    // The limit covers the whole response; a transfer timeout alone would let a server that
    // trickles bytes keep the request open.
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (reply_) reply_->abort();  // finished() follows with OperationCanceledError
    });
    deadline_->start(timeLimitMs);
}

void UpdateChecker::onReplyFinished() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    reply->deleteLater();
    reply_ = nullptr;
    deadline_->stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        finish(std::nullopt);
        return;
    }
    finish(newerVersionFromBody(reply->readAll(), currentVersion()));
}

void UpdateChecker::finish(std::optional<QString> version) {
    finished_ = true;
    latestVersion_ = std::move(version);
    if (network_) {
        network_->deleteLater();
        network_ = nullptr;
    }
    emit resultChanged();
}

} // namespace corvanel
