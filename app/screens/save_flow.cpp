/*
 * Saves the report, the issue CSV, the review CSV and the review history to a file the user picks.
 * Each public save method first checks that its data exists and renders the complete bytes, then
 * hands them to save(), which asks for a path, writes the file and reports the outcome through
 * notice. The review table and the history come from callbacks that may be unset.
 */
#include "save_flow.hpp"

#include "display_text.hpp"
#include "file_io.hpp"
#include "outputs/outputs.hpp"
#include "outputs/review_outputs.hpp"
#include "review/review_table.hpp"

#include <QFileInfo>
#include <QJSEngine>

namespace corvanel::screens {
namespace {

// Becomes null by itself when the flow is destroyed.
QPointer<SaveFlow> g_instance;

// Copies by explicit length, so the bytes outlive the temporary string they are built from.
QByteArray utf8(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The report and the CSV follow the interface language; the suggested file names stay as they are.
std::optional<SaveRequest> reportTexts(const AuditResult& result, const review::ReviewTable* review) {
    outputs::ReportOptions options;
    options.language = shownLanguage();
    options.review = review;
    return SaveRequest{QString::fromStdString(outputs::reportFileName()), utf8(outputs::buildReportHtml(result, options)),
                       qstr(options.language.text(outputs::kReportSavedMessage))};
}

std::optional<SaveRequest> csvTexts(const AuditResult& result, const IssueTable* table) {
    if (!table) return std::nullopt;
    const l10n::Language& language = shownLanguage();
    // A right-to-left CSV isolates inserted labels; a left-to-right one stays free of marks.
    const outputs::ResultWording wording(result, language, language.rightToLeft());
    return SaveRequest{QString::fromStdString(outputs::csvFileName(*table)), utf8(outputs::csvFromTable(wording, *table)),
                       qstr(outputs::csvSavedMessage(*table, language))};
}

} // namespace

// reviews_ is looked up on each save, not here, so it can be set after construction.
SaveFlow::SaveFlow(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent)
    : QObject(parent), workspace_(workspace), dialogs_(std::move(dialogs)), csvTexts_(csvTexts) {
    // The report carries the review section while there are decisions of this result.
    reportTexts_ = [this](const AuditResult& result, const IssueTable*) {
        const review::ReviewTable* review = reviews_ ? reviews_() : nullptr;
        // A review table belonging to another result object is left out, so its decisions can't
        // end up in this result's report.
        return reportTexts(result, review && review->result().get() == &result ? review : nullptr);
    };
}

void SaveFlow::setInstance(SaveFlow* flow) { g_instance = flow; }

SaveFlow* SaveFlow::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine would own the singleton and delete it. setInstance() has to run
    // before the engine asks for it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void SaveFlow::saveReport(QObject* origin) {
    if (workspace_.result() && reportTexts_) save(reportTexts_(*workspace_.result(), workspace_.shownTable()), origin);
}

void SaveFlow::saveCsv(QObject* origin) {
    if (workspace_.shownTable() && csvTexts_) save(csvTexts_(*workspace_.result(), workspace_.shownTable()), origin);
}

void SaveFlow::saveReviewCsv(QObject* origin) {
    const review::ReviewTable* review = reviews_ ? reviews_() : nullptr;
    if (!review || !workspace_.result() || review->result() != workspace_.result()) return;
    save(SaveRequest{QString::fromStdString(outputs::reviewCsvFileName()), utf8(outputs::reviewCsv(*review)),
                     translated("Review CSV saved.")},
         origin);
}

void SaveFlow::saveReviewHistory(QObject* origin) {
    // Only nullopt stops the save; an empty history still produces a file.
    const auto history = history_ ? history_() : std::nullopt;
    if (!history) return;
    save(SaveRequest{QString::fromStdString(outputs::reviewHistoryCsvFileName()), utf8(outputs::reviewHistoryCsv(*history)),
                     translated("Review history saved.")},
         origin);
}

// The callback holds its own copy of the request, as the dialog may answer after this returns.
// What is written is the state at the time of the request, even if the workspace changes while the
// dialog is open.
void SaveFlow::save(const std::optional<SaveRequest>& request, QPointer<QObject> origin) {
    if (!request) return;
    QPointer<SaveFlow> self(this);
    dialogs_->chooseSavePath(request->suggestedName, [self, request, origin](std::optional<QString> path) {
        // No path means no file and no notice.
        if (!path) return;
        const QString failure = writeFileReplacing(*path, request->bytes);
        // Checked after writing: if the origin has gone meanwhile, or was null, the chosen file is
        // still written and just the notice is dropped.
        if (!origin || !self) return;
        if (failure.isEmpty()) {
            emit self->notice(request->successMessage);
        } else {
            // Both values go into one arg() call, so a file name containing "%2" isn't taken for a
            // placeholder.
            emit self->notice(QStringLiteral("Could not save %1: %2").arg(QFileInfo(*path).fileName(), failure));
        }
    });
}

} // namespace corvanel::screens
