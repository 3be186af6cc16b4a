#include "file_io.hpp"

#include "intake/file_intake.hpp"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace corvanel::screens {

std::variant<ChosenFile, FileNotice> readChosenFile(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxBytes)
        return FileNotice{QString::fromStdString(intake::fileTooLargeMessage(static_cast<size_t>(maxBytes)))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileNotice{QStringLiteral("Could not read %1.").arg(info.fileName())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileNotice{QStringLiteral("Could not read %1.").arg(info.fileName())};
    return ChosenFile{info.fileName(), std::move(bytes)};
}

QString writeFileReplacing(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace corvanel::screens
