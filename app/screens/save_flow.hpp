// Saving the results: the printable report, the shown table's CSV and the review's CSVs, each through
// the save dialog to a file replaced in one step, with a notice of the outcome.
#pragma once
#include "file_dialogs.hpp"
#include "review/decision.hpp"
#include "workspace/workspace.hpp"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanel::review {
class ReviewTable;
}

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace corvanel::screens {

// What one output button saves.
struct SaveRequest {
    QString suggestedName;
    QByteArray bytes;  // UTF-8, no byte-order mark
    QString successMessage;
};

class SaveFlow : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SaveFlow)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

public:
    using TextsFn = std::function<std::optional<SaveRequest>(const AuditResult&, const IssueTable* shownTable)>;

    // Saves the English texts the outputs library builds, until other builders are set.
    SaveFlow(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent = nullptr);

    // The instance QML sees (set by start-up before the root is created).
    static void setInstance(SaveFlow* flow);
    static SaveFlow* create(QQmlEngine*, QJSEngine*);

    void setReportBuilder(TextsFn report) { reportTexts_ = std::move(report); }
    void setCsvBuilder(TextsFn csv) { csvTexts_ = std::move(csv); }
    // The review decisions of the current result (null: none): the report gains its review section,
    // and saveReviewCsv() writes them.
    using ReviewSource = std::function<const review::ReviewTable*()>;
    void setReviewSource(ReviewSource source) { reviews_ = std::move(source); }
    // Every change recorded in the review file, oldest first (nullopt: reviews are off or the file
    // cannot be read): saveReviewHistory() writes them.
    using HistorySource = std::function<std::optional<std::vector<review::Decision>>()>;
    void setHistorySource(HistorySource source) { history_ = std::move(source); }

    // `origin` is the view that asked: no notice once it is gone.
    Q_INVOKABLE void saveReport(QObject* origin);
    Q_INVOKABLE void saveCsv(QObject* origin);
    // Every issue of every flagged vendor with its decision, as the command line's review CSV.
    Q_INVOKABLE void saveReviewCsv(QObject* origin);
    // Every decision of the review file and its changes, as the command line's `reviews --csv`.
    Q_INVOKABLE void saveReviewHistory(QObject* origin);

signals:
    // A transient notice (4 s snack bar), untranslated.
    void notice(const QString& message);

private:
    void save(const std::optional<SaveRequest>& request, QPointer<QObject> origin);

    AuditWorkspace& workspace_;
    std::shared_ptr<FileDialogs> dialogs_;
    TextsFn reportTexts_;
    TextsFn csvTexts_;
    ReviewSource reviews_;
    HistorySource history_;
};

} // namespace corvanel::screens
