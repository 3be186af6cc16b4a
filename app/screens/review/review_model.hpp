// The Review page: every flagged vendor in one virtualised list (filtered, sorted, searched), a
// multi-selection with a current row, the current vendor's issues in full, and the decisions taken
// from the keyboard or the buttons. Thin Qt models over review::ReviewTable (ReviewSession owns it).
#pragma once
#include "review_rows.hpp"
#include "review_session.hpp"
#include "screens/list_model.hpp"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <unordered_map>

namespace corvanel::screens {

class ReviewModel;

// The shown rows, read from the table as delegates ask (54,544 rows cost no strings up front).
class ReviewRowsModel final : public ListModelBase {
    Q_OBJECT
public:
    enum Role {
        tableRow = Qt::UserRole, severity, severityText, vendor, kinds, issueCount, status, statusText, changed,
        selected, current, cluster
    };
    explicit ReviewRowsModel(ReviewModel& page);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset();
    void refreshAll();

private:
    ReviewModel& page_;
};

class ReviewModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Review)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    Q_PROPERTY(corvanel::screens::ListModelBase* rows READ rows CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* issues READ issues CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* severityChips READ severityChips CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* kindChips READ kindChips CONSTANT)
    Q_PROPERTY(corvanel::screens::ListModelBase* statusChips READ statusChips CONSTANT)
    // A filter is on for severity, kind or status (some of its chips chosen).
    Q_PROPERTY(bool severityFiltered READ severityFiltered NOTIFY viewChanged)
    Q_PROPERTY(bool kindFiltered READ kindFiltered NOTIFY viewChanged)
    Q_PROPERTY(bool statusFiltered READ statusFiltered NOTIFY viewChanged)
    // Only vendors with an issue decided before its facts changed; how many there are ("12").
    Q_PROPERTY(bool changedOnly READ changedOnly NOTIFY viewChanged)
    Q_PROPERTY(QString changedCount READ changedCount NOTIFY viewChanged)
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY viewChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY viewChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY viewChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString currentVendor READ currentVendor NOTIFY currentChanged)
    Q_PROPERTY(QString currentSeverity READ currentSeverity NOTIFY currentChanged)
    Q_PROPERTY(QString currentStatusText READ currentStatusText NOTIFY currentChanged)
    Q_PROPERTY(QString clusterText READ clusterText NOTIFY currentChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY selectionChanged)
    // The note field: the current vendor's unsaved draft, else its decisions' own note ("" for a
    // vendor never decided, or whose decisions carry different notes).
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteChanged)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY draftChanged)
    // A decision waiting for the analyst's go-ahead: what it would do ("" when none waits).
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)

public:
    ReviewModel(ReviewSession& session, QObject* parent = nullptr);

    static void setInstance(ReviewModel* model);
    static ReviewModel* create(QQmlEngine*, QJSEngine*);

    ReviewRowsModel* rows() const {
        catchUp();
        return rows_;
    }
    ListModel<ReviewIssueRow>* issues() const { return issues_; }
    ListModel<ReviewChipRow>* severityChips() const { return severityChips_; }
    ListModel<ReviewChipRow>* kindChips() const { return kindChips_; }
    ListModel<ReviewChipRow>* statusChips() const { return statusChips_; }
    bool severityFiltered() const { return filter_.severities != review::kAllSeverities; }
    bool kindFiltered() const { return filter_.kinds != review::kAllKinds; }
    bool statusFiltered() const { return filter_.statuses != review::kAllStatuses; }
    bool changedOnly() const { return filter_.changedOnly; }
    QString changedCount() const { return changedCount_; }
    QString sortKey() const;
    bool descending() const { return descending_; }
    QString shownText() const;
    int currentIndex() const;
    bool hasCurrent() const { return current_ != review::ReviewTable::kNoRow; }
    QString currentVendor() const;
    QString currentSeverity() const;
    QString currentStatusText() const;
    QString clusterText() const;
    int selectedCount() const { return selectedCount_; }
    QString selectionText() const;
    QString noteText() const;
    bool hasDraft() const;
    QString question() const { return question_; }

    const review::ReviewTable& table() const { return session_.table(); }
    const std::vector<uint32_t>& view() const { return view_; }
    bool isSelected(uint32_t row) const { return row < selected_.size() && selected_[row]; }
    uint32_t current() const { return current_; }

    // Sorting: a column key ("severity", "vendor", "kinds", "count", "status"); the same key again
    // turns the direction round.
    Q_INVOKABLE void sortBy(const QString& key);
    Q_INVOKABLE void toggleSeverity(const QString& key);
    Q_INVOKABLE void toggleKind(const QString& key);
    Q_INVOKABLE void toggleStatus(const QString& key);
    Q_INVOKABLE void toggleChanged();
    Q_INVOKABLE void setSearch(const QString& text);

    // Selection, by place in the shown list. select: the row alone (a click, an arrow);
    // toggle: adds or removes it (Ctrl+click, Space); extend: the range from the anchor (Shift).
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void extend(int index);
    Q_INVOKABLE void selectAll();
    // Moves the current row by `delta` places (arrows, pages); with `extendSelection` (Shift) the
    // selection grows with it.
    Q_INVOKABLE void move(int delta, bool extendSelection = false);
    // Makes a related vendor (by its table row) the current and only selected row; filters and
    // search that hide it are cleared.
    Q_INVOKABLE void openRow(int tableRow);
    // Selects every vendor of the current row's look-alike group.
    Q_INVOKABLE void selectCluster();

    // Sets every issue of the selected rows that are shown (the current row when none is selected)
    // to a status ("open", "confirmed", "not-an-issue") with the note. A decision over more than
    // kAskAbove vendors, or one that would mark a "Confirmed" issue "Not an issue", waits for
    // confirm() with `question` saying what it would do. False when nothing was stored (yet).
    Q_INVOKABLE bool decide(const QString& status, const QString& note);
    // Sets one issue of the current row (its place in `issues`), asking first like decide().
    Q_INVOKABLE bool decideIssue(int issue, const QString& status, const QString& note);
    // The history of one issue of the current row, a line per decision, oldest first:
    // "Confirmed by ana, 2025-03-07 14:05 UTC".
    Q_INVOKABLE QString historyText(int issue) const;
    Q_INVOKABLE bool confirm();
    Q_INVOKABLE void cancelQuestion();
    Q_INVOKABLE bool undo() { return session_.undo(); }
    static constexpr size_t kAskAbove = 50;

    // The note field's text for the current vendor, kept until it is saved with a decision or discarded.
    Q_INVOKABLE void setDraft(const QString& text);
    Q_INVOKABLE void discardDraft();

public slots:
    void refresh();

signals:
    void viewChanged();
    void currentChanged();
    void selectionChanged();
    void noteChanged();
    void draftChanged();
    void questionChanged();

private:
    void renew();          // the view, selection and detail built again from the session's table
    void catchUp() const;  // renew() when the session's table changed since
    void rebuildView();
    void rebuildChips();
    void rebuildDetail();
    void setCurrent(uint32_t row);
    void clearSelection();
    QString ownNote() const;
    bool propose(std::vector<uint32_t> rows, review::IssueSelector which, review::Status status, const QString& note);
    bool commit(const ReviewSession::Plan& plan, const std::vector<uint32_t>& rows);

    ReviewSession& session_;
    bool stale_ = false;  // the session has a new table that this page has not built its view from
    ReviewRowsModel* rows_;
    ListModel<ReviewIssueRow>* issues_;
    ListModel<ReviewChipRow>* severityChips_;
    ListModel<ReviewChipRow>* kindChips_;
    ListModel<ReviewChipRow>* statusChips_;
    review::ReviewFilter filter_;
    review::ReviewSort sort_ = review::ReviewSort::table;
    bool descending_ = false;
    std::string search_;
    std::vector<uint32_t> view_;
    std::vector<uint32_t> placeOf_;  // per table row: place in view_, or kNoRow
    std::vector<char> selected_;     // per table row
    int selectedCount_ = 0;
    uint32_t current_ = review::ReviewTable::kNoRow;
    uint32_t anchor_ = review::ReviewTable::kNoRow;
    QString changedCount_;
    int deselectedHidden_ = 0;  // selected rows the last filter change hid, and so deselected
    std::unordered_map<uint32_t, QString> drafts_;  // per table row: the unsaved note
    // The decision waiting for confirm(), and the rows it was taken on.
    ReviewSession::Plan pending_;
    std::vector<uint32_t> pendingRows_;
    QString question_;
};

} // namespace corvanel::screens
