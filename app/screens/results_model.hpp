// The results view: metrics, severity chips and findings, the shown issue table with its search.
// Each list is rebuilt only when the part of the workspace it shows changed (the result, the
// filter, the shown table, the search), never for a progress report or a change of the form.
#pragma once
#include "list_model.hpp"
#include "rows.hpp"
#include "workspace/workspace.hpp"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <functional>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace corvanel::screens {

class ResultsModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Results)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY resultChanged)
    Q_PROPERTY(bool hasFindings READ hasFindings NOTIFY resultChanged)
    Q_PROPERTY(bool hasTables READ hasTables NOTIFY resultChanged)
    Q_PROPERTY(QStringList tableChoices READ tableChoices NOTIFY resultChanged)
    Q_PROPERTY(QString findingsNote READ findingsNote NOTIFY findingsChanged)
    Q_PROPERTY(int tableIndex READ tableIndex NOTIFY tableChanged)
    Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY tableChanged)
    Q_PROPERTY(QString searchKey READ searchKey NOTIFY tableChanged)
    Q_PROPERTY(int searchDelay READ searchDelay NOTIFY tableChanged)
    Q_PROPERTY(QStringList columnTitles READ columnTitles NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList columnWidths READ columnWidths NOTIFY rowsChanged)
    Q_PROPERTY(QString rowsNote READ rowsNote NOTIFY rowsChanged)
    Q_PROPERTY(QString resultsTitle READ resultsTitle CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* metrics READ metrics CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* chips READ chips CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* findings READ findings CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* rows READ rows CONSTANT)

public:
    static constexpr int kMaxFindingsShown = 300;
    static constexpr int kMaxRowsShown = 200;

    explicit ResultsModel(AuditWorkspace& workspace, QObject* parent = nullptr);
    ~ResultsModel() override;

    // The instance QML sees (set by start-up before the root is created).
    static void setInstance(ResultsModel* model);
    static ResultsModel* create(QQmlEngine*, QJSEngine*);

    bool hasResult() const { return workspace_.result() != nullptr; }
    QString summary() const;
    bool hasFindings() const { return hasResult() && !workspace_.result()->findings.empty(); }
    bool hasTables() const { return workspace_.shownTable() != nullptr; }
    QStringList tableChoices() const;
    QString findingsNote() const { return findingsNote_; }
    int tableIndex() const;
    QString tableTitle() const;
    QString searchKey() const { return QStringLiteral("search-%1").arg(workspace_.tableIndex()); }
    // Milliseconds the search waits for typing to pause: none for small tables, where each keystroke
    // filters at once; on large ones a burst of keystrokes filters once.
    int searchDelay() const;
    QStringList columnTitles() const { return columnTitles_; }
    QVariantList columnWidths() const { return columnWidths_; }
    QString rowsNote() const { return rowsNote_; }
    QString resultsTitle() const;

    ListModel<MetricRow>* metrics() const { return metrics_; }
    ListModel<ChipRow>* chips() const { return chips_; }
    ListModel<FindingRow>* findings() const { return findings_; }
    ListModel<IssueRow>* rows() const { return rows_; }

    Q_INVOKABLE void toggleSeverity(const QString& severity);
    // Rows of the first issue table and findings (by index in the result) that the view leaves out:
    // those reviewed as not an issue, while the analyst hides them. Empty functions hide nothing.
    struct Hidden {
        std::function<bool(size_t row)> row;
        std::function<bool(size_t finding)> finding;
    };
    void setHidden(Hidden hidden);

    // Opens or closes a group of findings (shown when there are many).
    Q_INVOKABLE void toggleFindingGroup(const QString& key);
    Q_INVOKABLE void selectTable(int index);
    Q_INVOKABLE void setSearchQuery(const QString& text);

    // Columns of the metric grid for an available width.
    Q_INVOKABLE static int metricColumns(qreal width, int metricCount);

public slots:
    // Rebuilds every display text (after a language change).
    void refresh();

signals:
    void resultChanged();
    void findingsChanged();
    void tableChanged();
    void rowsChanged();

private:
    void update(Changes changes);
    void rebuildMetrics();
    void rebuildFindings();
    void rebuildRows();

    AuditWorkspace& workspace_;
    int subscription_ = 0;
    ListModel<MetricRow>* metrics_;
    ListModel<ChipRow>* chips_;
    ListModel<FindingRow>* findings_;
    ListModel<IssueRow>* rows_;
    Hidden hidden_;
    QSet<QString> expandedGroups_;  // finding groups opened since the result arrived
    QString findingsNote_;
    QString rowsNote_;
    QStringList columnTitles_;
    QVariantList columnWidths_;
};

} // namespace corvanel::screens
