// The screens' view of the audit workspace: plain properties and list models rebuilt on every change
// of the workspace, and one invokable per control. QML binds to these and holds no rules of its own.
#pragma once
#include "file_dialogs.hpp"
#include "row_list_model.hpp"
#include "workspace/workspace.hpp"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

#include <memory>

namespace corvanel::screens {

// Texts of the reports the results view saves; the outputs library provides them.
struct SaveRequest {
    QString suggestedName;
    QByteArray bytes;  // UTF-8, no byte-order mark
    QString successMessage;
};

class WorkspaceModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Audit)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canRun READ canRun NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY changed)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY changed)
    Q_PROPERTY(QString progressPhase READ progressPhase NOTIFY changed)
    Q_PROPERTY(bool columnCardVisible READ columnCardVisible NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool hasFindings READ hasFindings NOTIFY changed)
    Q_PROPERTY(QString findingsNote READ findingsNote NOTIFY changed)
    Q_PROPERTY(bool hasTables READ hasTables NOTIFY changed)
    Q_PROPERTY(QStringList tableChoices READ tableChoices NOTIFY changed)
    Q_PROPERTY(int tableIndex READ tableIndex NOTIFY changed)
    Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY changed)
    Q_PROPERTY(QString searchKey READ searchKey NOTIFY changed)
    Q_PROPERTY(QStringList columnTitles READ columnTitles NOTIFY changed)
    Q_PROPERTY(QVariantList columnWidths READ columnWidths NOTIFY changed)
    Q_PROPERTY(QString rowsNote READ rowsNote NOTIFY changed)
    Q_PROPERTY(QString resultsTitle READ resultsTitle CONSTANT)
    Q_PROPERTY(QString tagline READ tagline NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString runLabel READ runLabel NOTIFY changed)
    Q_PROPERTY(QObject* inputs READ inputs CONSTANT)
    Q_PROPERTY(QObject* fields READ fields CONSTANT)
    Q_PROPERTY(QObject* metrics READ metrics CONSTANT)
    Q_PROPERTY(QObject* chips READ chips CONSTANT)
    Q_PROPERTY(QObject* findings READ findings CONSTANT)
    Q_PROPERTY(QObject* rows READ rows CONSTANT)

public:
    static constexpr int kMaxFindingsShown = 300;
    static constexpr int kMaxRowsShown = 200;
    static constexpr qreal kMaxCellWidth = 280;

    using SaveTextsFn = std::function<std::optional<SaveRequest>(const AuditResult&, const IssueTable*)>;

    WorkspaceModel(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent = nullptr);
    ~WorkspaceModel() override;

    // The instance QML sees (set by start-up before the root is created).
    static void setInstance(WorkspaceModel* model);
    static WorkspaceModel* create(QQmlEngine*, QJSEngine*);

    AuditWorkspace& workspace() { return workspace_; }
    // Report and CSV texts for the two output buttons.
    void setReportBuilder(SaveTextsFn report) { reportTexts_ = std::move(report); }
    void setCsvBuilder(SaveTextsFn csv) { csvTexts_ = std::move(csv); }

    bool busy() const { return workspace_.busy(); }
    bool canRun() const { return workspace_.canRun(); }
    QString error() const;
    bool progressKnown() const { return workspace_.progress().has_value(); }
    double progressValue() const { return progressKnown() ? workspace_.progress()->fraction : 0.0; }
    QString progressPhase() const;
    bool columnCardVisible() const { return fields_->count() > 0; }
    bool hasResult() const { return workspace_.result() != nullptr; }
    QString summary() const;
    bool hasFindings() const { return hasResult() && !workspace_.result()->findings.empty(); }
    QString findingsNote() const { return findingsNote_; }
    bool hasTables() const { return workspace_.shownTable() != nullptr; }
    QStringList tableChoices() const;
    int tableIndex() const;
    QString tableTitle() const;
    QString searchKey() const { return QStringLiteral("search-%1").arg(workspace_.tableIndex()); }
    QStringList columnTitles() const { return columnTitles_; }
    QVariantList columnWidths() const { return columnWidths_; }
    QString rowsNote() const { return rowsNote_; }
    QString resultsTitle() const;
    QString tagline() const;
    QString description() const;
    QString runLabel() const;

    RowListModel* inputs() const { return inputs_; }
    RowListModel* fields() const { return fields_; }
    RowListModel* metrics() const { return metrics_; }
    RowListModel* chips() const { return chips_; }
    RowListModel* findings() const { return findings_; }
    RowListModel* rows() const { return rows_; }

    Q_INVOKABLE void loadSample();
    Q_INVOKABLE void startOver();
    // Opens the file dialog for an input; `origin` is the screen that asked (notices need it alive).
    Q_INVOKABLE void chooseFile(const QString& inputId, QObject* origin);
    Q_INVOKABLE void loadFileAt(const QString& inputId, const QUrl& file, QObject* origin);
    Q_INVOKABLE void chooseEntry(const QString& fieldKey, int entryIndex);
    Q_INVOKABLE void chooseText(const QString& fieldKey, const QString& text);
    // Starts a run; on success and when `narrow`, asks for the results page (openResultsPage).
    Q_INVOKABLE void run(bool narrow, QObject* origin);
    Q_INVOKABLE void toggleSeverity(const QString& severity);
    Q_INVOKABLE void selectTable(int index);
    Q_INVOKABLE void setSearchQuery(const QString& text);
    Q_INVOKABLE void saveReport(QObject* origin);
    Q_INVOKABLE void saveCsv(QObject* origin);

    // Columns of the metric grid for an available width.
    Q_INVOKABLE static int metricColumns(qreal width, int metricCount);
    // Whether a window of this logical width gets the wide layout.
    Q_INVOKABLE static bool isWide(qreal windowWidth) { return windowWidth >= 980; }

public slots:
    // Rebuilds every display text (after a language change).
    void refresh();

signals:
    void changed();
    // A transient notice (4 s snack bar), untranslated.
    void notice(const QString& message);
    void openResultsPage();

private:
    void loadChosenPath(const QString& inputId, const QString& path, QPointer<QObject> origin);
    void save(const std::optional<SaveRequest>& request, QPointer<QObject> origin);
    void rebuildInputs();
    void rebuildFields();
    void rebuildResult();
    void rebuildRows();

    AuditWorkspace& workspace_;
    std::shared_ptr<FileDialogs> dialogs_;
    int subscription_ = 0;
    SaveTextsFn reportTexts_;
    SaveTextsFn csvTexts_;

    RowListModel* inputs_;
    RowListModel* fields_;
    RowListModel* metrics_;
    RowListModel* chips_;
    RowListModel* findings_;
    RowListModel* rows_;
    QString findingsNote_;
    QString rowsNote_;
    QStringList columnTitles_;
    QVariantList columnWidths_;
};

} // namespace corvanel::screens
