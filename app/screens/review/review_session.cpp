#include "review_session.hpp"

#include "review/review_texts.hpp"
#include "review/user_name.hpp"
#include "review_words.hpp"
#include "screens/display_text.hpp"

#include <QCoreApplication>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <tuple>

namespace corvanel::screens {
namespace {

QPointer<ReviewSession> g_instance;

bool keyLess(const review::IssueKey& a, const review::IssueKey& b) {
    return std::tie(a.vendor, a.kind, a.subject) < std::tie(b.vendor, b.kind, b.subject);
}

// Whether sorted `keys` hold `key` (a decision over all 54,544 vendors has hundreds of thousands).
bool holds(const std::vector<review::IssueKey>& keys, const review::IssueKey& key) {
    return std::binary_search(keys.begin(), keys.end(), key, keyLess);
}

const QString kReviewerKey = QStringLiteral("review/reviewer");

} // namespace

// What the opening thread hands back.
struct ReviewSession::Opened {
    std::unique_ptr<review::DecisionStore> store;
    std::vector<review::Decision> decisions;
    int64_t counter = 0;
    std::string error;
};

ReviewSession::ReviewSession(AuditWorkspace& workspace, std::string storePath, QObject* parent)
    : QObject(parent), workspace_(workspace), storePath_(std::move(storePath)), user_(review::currentUserName()) {
    // The reviewer's name is the analyst's, beside the review file (not in it: the file is shared).
    settingsPath_ = QFileInfo(qstr(storePath_)).dir().filePath(QStringLiteral("review-settings.ini"));
    const QString named = QSettings(settingsPath_, QSettings::IniFormat).value(kReviewerKey).toString().trimmed();
    if (!named.isEmpty()) user_ = named.toStdString();
    // Another window may have decided while this one was in the background.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) (void)sync();
        });
    subscription_ = workspace_.subscribe([this](Changes changes) {
        if (changes.has(Change::result)) rebuildTable(true);
    });
    rebuildTable(false);
    QPointer<ReviewSession> self(this);
    opener_ = std::thread([self, path = storePath_] {
        auto opened = std::make_shared<Opened>();
        try {
            opened->store = std::make_unique<review::DecisionStore>(path);
            opened->counter = opened->store->changeCounter();
            opened->decisions = opened->store->decisions();
        } catch (const std::exception& e) {
            opened->store.reset();
            opened->error = e.what();
        }
        // Queued to the session's thread; dropped when the session is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self, opened] { if (self) self->finishOpening(opened); }, Qt::QueuedConnection);
    });
}

ReviewSession::~ReviewSession() {
    workspace_.unsubscribe(subscription_);
    if (opener_.joinable()) opener_.join();
}

std::string ReviewSession::defaultStorePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("reviews.sqlite")).toStdString();
}

void ReviewSession::setInstance(ReviewSession* session) { g_instance = session; }

ReviewSession* ReviewSession::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void ReviewSession::waitUntilOpen() {
    while (opening_) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ReviewSession::finishOpening(std::shared_ptr<Opened> opened) {
    if (opener_.joinable()) opener_.join();
    opening_ = false;
    store_ = std::move(opened->store);
    storeCounter_ = opened->counter;
    storeError_ = qstr(opened->error);
    if (store_) index_ = review::DecisionIndex(std::move(opened->decisions));
    emit storeChanged();
    if (store_) rebuildTable(false);
}

void ReviewSession::rebuildTable(bool reread) {
    const auto& result = workspace_.result();
    if (reread && store_ && result) {
        // Other instances may have decided since: a new result sees every stored decision.
        try {
            storeCounter_ = store_->changeCounter();
            index_ = review::DecisionIndex(store_->decisions());
        } catch (const review::StoreError&) {
            // The decisions read at opening (and taken here since) still apply.
        }
    }
    // The old table (and the result it keeps) goes before a new one is built: peaks stay at one table.
    table_ = review::ReviewTable();
    built_ = false;
    // With decisions the results line and the hide switch need the statuses at once; without, the
    // table waits for the Review page.
    if (result && index_.size() > 0) (void)table();
    emit tableChanged();
    emit decisionsChanged();
}

const review::ReviewTable& ReviewSession::table() const {
    if (!built_) {
        built_ = true;
        if (const auto& result = workspace_.result()) {
            const review::DecisionIndex* decisions = store_ ? &index_ : nullptr;
            // As the command line does: decisions an earlier version stored under the key of a vendor
            // without an ID are taken under its present key where exactly one vendor fits them (the
            // table copies what applies, so the adopted index lives only while it is built).
            std::optional<review::DecisionIndex> adopted;
            if (decisions && !result->parts.formerKeyRows.empty()) {
                std::vector<review::Decision> all = index_.decisions();
                const review::Adoption adoption = review::adoptFormerKeys(all, result->parts);
                if (adoption.adopted > 0) decisions = &adopted.emplace(std::move(all));
                if (adoption.ambiguous > 0) {
                    // Said once the table is in place (this runs inside a const lookup).
                    QPointer<ReviewSession> self(const_cast<ReviewSession*>(this));
                    const QString message = translated(
                        "{n} decisions were made for a vendor without an ID under a key several vendors share now; "
                        "they apply to none of them until decided again.",
                        {{"n", shownCountText(adoption.ambiguous)}});
                    QMetaObject::invokeMethod(
                        self, [self, message] { if (self) emit self->notice(message); }, Qt::QueuedConnection);
                }
            }
            table_ = review::ReviewTable(result, decisions, outputs::reviewRowWording(result, shownLanguage()));
        }
    }
    return table_;
}

size_t ReviewSession::flaggedCount() const {
    const auto& result = workspace_.result();
    return result && !result->tables.empty() ? result->tables.front().rows.size() : 0;
}

ReviewSession::Plan ReviewSession::plan(std::span<const uint32_t> rows, review::IssueSelector which,
                                        review::Status status, const std::string& note) const {
    Plan out;
    out.status = status;
    if (!store_ || rows.empty()) return out;
    out.records = table().decisionsFor(rows, which, status, note, user_, QDateTime::currentMSecsSinceEpoch());
    std::vector<std::string_view> vendors;
    for (const review::Decision& d : out.records) {
        vendors.push_back(d.key.vendor);
        const review::Decision* now = table_.decisionOf(d.key);
        const bool confirmed = now && now->status == review::Status::confirmed &&
                               now->fingerprint == d.fingerprint;  // changed facts show as open
        if (confirmed && status == review::Status::notAnIssue) ++out.confirmedToDismissed;
    }
    std::sort(vendors.begin(), vendors.end());
    out.vendors = static_cast<size_t>(std::unique(vendors.begin(), vendors.end()) - vendors.begin());
    return out;
}

bool ReviewSession::commit(const Plan& plan) {
    if (!store_ || plan.records.empty()) return false;
    (void)table();
    // A status another window changed since this one showed it is not overwritten unseen.
    const std::vector<review::IssueKey> changed = sync();
    size_t conflicts = 0;
    if (!changed.empty())
        for (const review::Decision& d : plan.records) conflicts += holds(changed, d.key);
    if (conflicts > 0) {
        emit notice(translated("{n} of these issues were decided in another window meanwhile. The list now shows "
                               "their decisions; nothing was saved.",
                               {{"n", shownCountText(conflicts)}}));
        return false;
    }
    Undo step;
    step.written = plan.records;
    for (const review::Decision& d : plan.records) {
        if (const review::Decision* before = table_.decisionOf(d.key)) step.previous.push_back(*before);
        else step.cleared.push_back(d.key);
    }
    try {
        store_->record(plan.records);
    } catch (const review::StoreError& e) {
        emit notice(translated("The decision could not be saved. Nothing was changed.") + QLatin1Char(' ') +
                    qstr(e.what()));
        return false;
    }
    table_.apply(plan.records);
    undo_.push_back(std::move(step));
    emit decisionsChanged();
    emit decided(translated("Decision saved: {status}.", {{"status", review_words::statusLabel(plan.status).toStdString()}}));
    return true;
}

bool ReviewSession::decide(std::span<const uint32_t> rows, review::IssueSelector which, review::Status status,
                           const std::string& note) {
    return commit(plan(rows, which, status, note));
}

bool ReviewSession::undo() {
    if (!store_ || undo_.empty()) return false;
    (void)table();
    const std::vector<review::IssueKey> changed = sync();
    Undo step = std::move(undo_.back());
    undo_.pop_back();
    // Only what this session wrote and nobody has changed since goes back.
    // The records are sorted by key (decisionsFor): each is found by a binary search.
    const auto mine = [&](const review::IssueKey& key) {
        if (holds(changed, key)) return false;
        const review::Decision* now = table_.decisionOf(key);
        if (!now) return false;
        const auto at = std::lower_bound(step.written.begin(), step.written.end(), key,
                                         [](const review::Decision& d, const review::IssueKey& k) { return keyLess(d.key, k); });
        return at != step.written.end() && *at == *now;
    };
    size_t skipped = 0;
    std::vector<review::Decision> previous;
    std::vector<review::IssueKey> cleared;
    for (review::Decision& d : step.previous) {
        if (mine(d.key)) previous.push_back(std::move(d));
        else ++skipped;
    }
    for (review::IssueKey& k : step.cleared) {
        if (mine(k)) cleared.push_back(std::move(k));
        else ++skipped;
    }
    try {
        store_->restore(previous, cleared, user_, QDateTime::currentMSecsSinceEpoch());
    } catch (const review::StoreError& e) {
        undo_.push_back(std::move(step));
        emit notice(translated("The decision could not be saved. Nothing was changed.") + QLatin1Char(' ') +
                    qstr(e.what()));
        return false;
    }
    table_.apply(previous);
    table_.forget(cleared);
    emit decisionsChanged();
    QString message = translated("Decision undone.");
    if (skipped > 0)
        message += QLatin1Char(' ') + translated("{n} issues decided in another window since were left as they are.",
                                                     {{"n", shownCountText(skipped)}});
    emit notice(message);
    return true;
}

std::vector<review::Decision> ReviewSession::historyOf(const review::IssueKey& key) const {
    if (!store_) return {};
    try {
        return store_->history(key);
    } catch (const review::StoreError&) {
        return {};
    }
}

std::optional<std::vector<review::Decision>> ReviewSession::history() const {
    if (!store_) return std::nullopt;
    try {
        return store_->history();
    } catch (const review::StoreError&) {
        return std::nullopt;
    }
}

std::vector<review::IssueKey> ReviewSession::sync() {
    std::vector<review::IssueKey> changed;
    if (!store_) return changed;
    const int64_t counter = store_->changeCounter();
    if (counter == storeCounter_ && counter >= 0) return changed;
    std::vector<review::Decision> all;
    try {
        all = store_->decisions();
    } catch (const review::StoreError&) {
        return changed;  // the decisions known so far still apply; the next write says what is wrong
    }
    storeCounter_ = counter;
    if (built_ && workspace_.result()) {
        std::vector<review::Decision> updated;
        for (const review::Decision& d : all) {
            const review::Decision* now = table_.decisionOf(d.key);
            if (now && *now == d) continue;
            updated.push_back(d);  // decisions of issues this run lacks are ignored by apply()
        }
        review::DecisionIndex fresh(std::move(all));
        std::vector<review::IssueKey> gone;
        for (review::IssueKey& key : table_.decidedKeys())
            if (!fresh.apply(key, 0).decision) gone.push_back(std::move(key));
        table_.apply(updated);
        table_.forget(gone);
        for (const review::Decision& d : updated)
            if (table_.decisionOf(d.key)) changed.push_back(d.key);
        changed.insert(changed.end(), gone.begin(), gone.end());
        std::sort(changed.begin(), changed.end(), keyLess);
        index_ = std::move(fresh);
    } else {
        index_ = review::DecisionIndex(std::move(all));
    }
    if (!changed.empty()) emit decisionsChanged();
    return changed;
}

QString ReviewSession::storeMessage() const {
    if (opening_ || store_) return {};
    return translated("Reviews are unavailable in this session. The review file is left as it is.");
}

QString ReviewSession::countsLine() const {
    if (!store_ || flaggedCount() == 0) return {};
    // An unbuilt table has no decisions applied: nothing reviewed yet.
    return qstr(review::reviewedLine(built_ ? table_.counts() : review::ReviewCounts{}, review_words::currentStyle()));
}

void ReviewSession::setHideDismissed(bool hide) {
    if (hide == hideDismissed_) return;
    hideDismissed_ = hide;
    emit hideDismissedChanged();
}

QString ReviewSession::reviewer() const { return qstr(user_); }

void ReviewSession::setReviewer(const QString& name) {
    const QString trimmed = name.trimmed().left(200);
    const std::string user = trimmed.isEmpty() ? review::currentUserName() : trimmed.toStdString();
    QSettings settings(settingsPath_, QSettings::IniFormat);
    if (trimmed.isEmpty()) settings.remove(kReviewerKey);
    else settings.setValue(kReviewerKey, trimmed);
    if (user == user_) return;
    user_ = user;
    emit reviewerChanged();
}

QString ReviewSession::reviewAllText() const {
    if (flaggedCount() == 0) return {};
    return translated("Review all {n} vendors", {{"n", shownCountText(flaggedCount())}});
}

void ReviewSession::refresh() {
    // The page's search looks in the rows as they show, in the interface language.
    if (built_ && workspace_.result()) table_.setRowWording(outputs::reviewRowWording(workspace_.result(), shownLanguage()));
    emit storeChanged();
    emit tableChanged();
    emit decisionsChanged();
}

} // namespace corvanel::screens
