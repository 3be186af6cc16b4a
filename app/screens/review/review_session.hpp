// The review decisions of this desktop session: the SQLite store in the application-data folder,
// opened in the background at start-up, and the review table of the current result with those
// decisions applied. Feeds the results view its "N reviewed" line and the "hide Not an issue"
// switch, and the Review page its rows; every decision taken goes to the store first.
//
// A store that cannot be used (damaged, from a newer version, unreadable) is never written: reviews
// are off for the session, with a message saying so, and the rest of the program works as before.
#pragma once
#include "review/decision_index.hpp"
#include "review/decision_store.hpp"
#include "review/review_table.hpp"
#include "workspace/workspace.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <thread>

class QJSEngine;
class QQmlEngine;

namespace corvanel::screens {

class ReviewSession : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Reviews)
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

    // Decisions can be taken and kept (the store is open and usable).
    Q_PROPERTY(bool available READ available NOTIFY storeChanged)
    // The store is still being opened.
    Q_PROPERTY(bool opening READ opening NOTIFY storeChanged)
    // Why reviews are off ("" while they are available or opening), and the store's own words.
    Q_PROPERTY(QString storeMessage READ storeMessage NOTIFY storeChanged)
    Q_PROPERTY(QString storeDetail READ storeDetail NOTIFY storeChanged)
    // "1,203 reviewed: 1,150 not an issue, 53 confirmed" for the current result.
    Q_PROPERTY(QString countsLine READ countsLine NOTIFY decisionsChanged)
    Q_PROPERTY(bool hideDismissed READ hideDismissed WRITE setHideDismissed NOTIFY hideDismissedChanged)
    // Who is named with each decision: the name the analyst set (kept in the settings beside the
    // review file), else the operating-system login.
    Q_PROPERTY(QString reviewer READ reviewer WRITE setReviewer NOTIFY reviewerChanged)
    // "Review all 54,544 vendors" ("" without flagged vendors).
    Q_PROPERTY(QString reviewAllText READ reviewAllText NOTIFY tableChanged)

public:
    // `storePath` is the review file (its folder is created when missing). The store is opened on a
    // thread of its own; `storeChanged` tells when it is ready or refused.
    ReviewSession(AuditWorkspace& workspace, std::string storePath, QObject* parent = nullptr);
    ~ReviewSession() override;

    // The default review file: reviews.sqlite in the platform's application-data folder.
    static std::string defaultStorePath();

    static void setInstance(ReviewSession* session);
    static ReviewSession* create(QQmlEngine*, QJSEngine*);

    bool available() const { return store_ != nullptr; }
    bool opening() const { return opening_; }
    QString storeMessage() const;
    QString storeDetail() const { return storeError_; }
    QString countsLine() const;
    bool hideDismissed() const { return hideDismissed_; }
    void setHideDismissed(bool hide);
    QString reviewAllText() const;
    QString reviewer() const;
    void setReviewer(const QString& name);

    // The current result's rows with their statuses (empty without a result). Built on first use:
    // a large result's table costs as much memory as the result, and most runs never open the page.
    const review::ReviewTable& table() const;
    bool tableBuilt() const { return built_; }

    // A decision worked out but not stored yet: its records and what it would do that the analyst
    // may want to be asked about first.
    struct Plan {
        std::vector<review::Decision> records;
        review::Status status = review::Status::open;
        size_t vendors = 0;                // vendors whose issues it sets
        size_t confirmedToDismissed = 0;   // issues now "Confirmed" it would mark "Not an issue"
    };
    Plan plan(std::span<const uint32_t> rows, review::IssueSelector which, review::Status status,
              const std::string& note) const;
    // Stores a plan's records (all or none) and applies them; it can then be undone. Refused, with a
    // notice, when another window changed the decision of one of its issues since this one read them:
    // the page then shows the other window's decisions and nothing is overwritten. False, with
    // nothing changed, when reviews are off or the store refused them.
    bool commit(const Plan& plan);
    // plan + commit.
    bool decide(std::span<const uint32_t> rows, review::IssueSelector which, review::Status status,
                const std::string& note);

    // Takes the last decision of this session back: every issue it set gets its previous decision
    // again, exactly (status, note, reviewer, time), or none. Issues another window has decided since
    // are left as they are, and the notice says how many. False when there is nothing to undo.
    Q_INVOKABLE bool undo();
    bool canUndo() const { return !undo_.empty(); }

    // Reads the store again when another window or program wrote to it since, and takes its
    // decisions into the table. The keys whose decision changed that way, sorted.
    std::vector<review::IssueKey> sync();
    Q_INVOKABLE void reread() { (void)sync(); }
    // Every decision taken on an issue, oldest first (empty when reviews are off or unreadable).
    std::vector<review::Decision> historyOf(const review::IssueKey& key) const;
    // Every decision of the review file, oldest first; nullopt when reviews are off or it cannot be read.
    std::optional<std::vector<review::Decision>> history() const;

    // Asks the application root to show the Review page.
    Q_INVOKABLE void openPage() { emit pageRequested(); }

    // Waits until the store is open or refused (tests; the program never waits).
    void waitUntilOpen();

public slots:
    // Rebuilds every display text (after a language change).
    void refresh();

signals:
    void storeChanged();
    // Statuses changed (a decision, or a new result with its statuses).
    void decisionsChanged();
    // A new review table (a new result, or the store's decisions arrived).
    void tableChanged();
    void hideDismissedChanged();
    void reviewerChanged();
    void pageRequested();
    // A decision could not be stored: the sentence the user reads.
    void notice(const QString& message);
    // A decision was stored and can be undone: the sentence the snack bar shows beside "Undo".
    void decided(const QString& message);

private:
    struct Opened;
    void finishOpening(std::shared_ptr<Opened> opened);
    void rebuildTable(bool reread);
    size_t flaggedCount() const;  // rows of the result's issue table: the table's size, without building it

    AuditWorkspace& workspace_;
    int subscription_ = 0;
    std::string storePath_;
    std::thread opener_;
    bool opening_ = true;
    std::unique_ptr<review::DecisionStore> store_;
    QString storeError_;
    review::DecisionIndex index_;  // every stored decision, matched against a new result
    mutable review::ReviewTable table_;
    mutable bool built_ = false;
    bool hideDismissed_ = false;
    std::string user_;  // the reviewer as stored with decisions
    QString settingsPath_;
    int64_t storeCounter_ = 0;  // the store's change counter when this session last read it
    // What undo() restores, last decision last.
    struct Undo {
        std::vector<review::Decision> written;   // the records stored
        std::vector<review::Decision> previous;  // the decisions they replaced
        std::vector<review::IssueKey> cleared;   // the issues that had none
    };
    std::vector<Undo> undo_;
};

} // namespace corvanel::screens
