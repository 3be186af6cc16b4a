// Reading a chosen table file and writing an output file, with the checks the user relies on.
#pragma once
#include <QByteArray>
#include <QString>

#include <variant>

namespace corvanel::screens {

struct ChosenFile {
    QString name;  // base name, as the card shows it
    QByteArray bytes;
};
// A failure the user reads in a notice (the size check, an unreadable file).
struct FileNotice {
    QString message;
};

// Checks the size before reading (an unknown size skips the check), then reads the whole file.
std::variant<ChosenFile, FileNotice> readChosenFile(const QString& path, qint64 maxBytes);

// Writes `bytes` to a temporary file beside `path` and renames it into place, so a failed write
// never damages an existing file. Returns an empty string on success, else the reason.
QString writeFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace corvanel::screens
