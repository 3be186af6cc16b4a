/*
 * Bridges Qt's paths and byte arrays to the fileio layer and turns its exceptions into values.
 * Reading gives either the file or a notice to show; writing gives an empty string or the reason
 * for failure. Exceptions of other types pass through to the caller.
 */
#include "file_io.hpp"

#include "fileio/input_file.hpp"
#include "fileio/output_file.hpp"

#include <QFile>
#include <QFileInfo>

namespace corvanel::screens {
namespace {

// The file layer takes the platform's file-name bytes (UTF-8 on every platform Qt 6 supports).
std::string nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

std::variant<ChosenFile, FileNotice> readChosenFile(const QString& path, qint64 maxBytes) {
    const QString name = QFileInfo(path).fileName();
    try {
        fileio::InputFile file = fileio::readInputFile(nativePath(path), static_cast<size_t>(maxBytes));
        // QByteArray copies the bytes here, because `file` ends with this block.
        return ChosenFile{name, QByteArray(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()))};
    } catch (const fileio::FileTooLarge& e) {
        return FileNotice{QString::fromStdString(e.what())};
    } catch (const fileio::FileError& e) {
        // Only the base name is shown, with the reason set into the sentence; the size notice
        // above is used whole.
        return FileNotice{QStringLiteral("Could not read %1: %2.").arg(name, QString::fromStdString(e.reason()))};
    }
}

QString writeFileReplacing(const QString& path, const QByteArray& bytes) {
    try {
        fileio::writeFile(nativePath(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return {};
    } catch (const fileio::FileError& e) {
        return QString::fromStdString(e.reason());
    }
}

} // namespace corvanel::screens
