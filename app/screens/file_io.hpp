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

// Reads the whole file, refusing one above maxBytes (a pipe or device is cut off after maxBytes + 1).
std::variant<ChosenFile, FileNotice> readChosenFile(const QString& path, qint64 maxBytes);

// Writes `bytes` as fileio::OutputFile does (a failed write never damages an existing file; devices
// and pipes are written, never replaced). Returns an empty string on success, else the reason.
QString writeFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace corvanel::screens
