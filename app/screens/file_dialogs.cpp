/*
 * Implements the open and save choosers on QFileDialog. Each chooser configures a fresh dialog and
 * hands it to showDialog, which returns at once and later passes the path, or nothing, to the
 * callback. The dialog deletes itself on closing, so no caller keeps or frees it.
 */
#include "file_dialogs.hpp"

#include "display_text.hpp"
#include "l10n/display_texts.hpp"

#include <QFileDialog>
#include <QFileInfo>

namespace corvanel::screens {
namespace {

// Shows the dialog modeless and answers once, then deletes it.
void showDialog(QFileDialog* dialog, FileDialogs::PathCallback done) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog (where the platform has no native one) opens small enough to cut its columns.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(760, 480)));
    // Shared by both handlers, since accepting a file emits fileSelected and then finished;
    // without the flag a chosen path would be followed by a second, empty answer.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
        if (*answered) return;
        *answered = true;
        done(path);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered](int) {
        if (*answered) return;
        *answered = true;
        done(std::nullopt);
    });
    dialog->open();
}

} // namespace

void QtFileDialogs::chooseTableFile(PathCallback done) {
    auto* dialog = new QFileDialog(nullptr);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(translated(l10n::text::kTableFiles) + QStringLiteral(" (*.csv *.tsv *.txt *.xlsx)"));
    showDialog(dialog, std::move(done));
}

void QtFileDialogs::chooseSavePath(const QString& suggestedName, PathCallback done) {
    auto* dialog = new QFileDialog(nullptr);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("All Files (*.*)"));
    // For "report.csv" the default suffix is "csv", so a typed name without an extension gets
    // ".csv".
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog->selectFile(suggestedName);
    showDialog(dialog, std::move(done));
}

} // namespace corvanel::screens
