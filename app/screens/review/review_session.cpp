#include "review_session.hpp"

#include "review/review_texts.hpp"
#include "review/user_name.hpp"
#include "review_words.hpp"
#include "screens/display_text.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJSEngine>
#include <QLocale>
#include <QStandardPaths>

namespace corvanel::screens {
namespace {

QPointer<ReviewSession> g_instance;

QString grouped(uint64_t n) { return shownCount(n); }

} // namespace

// What the opening thread hands back.
struct ReviewSession::Opened {
    std::unique_ptr<review::DecisionStore> store;
    std::vector<review::Decision> decisions;
    std::string error;
};

ReviewSession::ReviewSession(AuditWorkspace& workspace, std::string storePath, QObject* parent)
    : QObject(parent), workspace_(workspace), storePath_(std::move(storePath)), user_(review::currentUserName()) {
    subscription_ = workspace_.subscribe([this](Changes changes) {
        if (changes.has(Change::result)) rebuildTable(true);
    });
    rebuildTable(false);
    QPointer<ReviewSession> self(this);
    opener_ = std::thread([self, path = storePath_] {
        auto opened = std::make_shared<Opened>();
        try {
            opened->store = std::make_unique<review::DecisionStore>(path);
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
        if (const auto& result = workspace_.result()) table_ = review::ReviewTable(result, store_ ? &index_ : nullptr);
    }
    return table_;
}

size_t ReviewSession::flaggedCount() const {
    const auto& result = workspace_.result();
    return result && !result->tables.empty() ? result->tables.front().rows.size() : 0;
}

bool ReviewSession::decide(std::span<const uint32_t> rows, review::IssueSelector which, review::Status status,
                           const std::string& note) {
    if (!store_ || rows.empty()) return false;
    (void)table();
    const auto records =
        table_.decisionsFor(rows, which, status, note, user_, QDateTime::currentMSecsSinceEpoch());
    if (records.empty()) return false;
    try {
        store_->record(records);
    } catch (const review::StoreError& e) {
        emit notice(translated("The decision could not be saved. Nothing was changed.") + QLatin1Char(' ') +
                    qstr(e.what()));
        return false;
    }
    table_.apply(records);
    emit decisionsChanged();
    return true;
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

QString ReviewSession::reviewAllText() const {
    if (flaggedCount() == 0) return {};
    return translated("Review all {n} vendors").replace(QStringLiteral("{n}"), grouped(flaggedCount()));
}

void ReviewSession::refresh() {
    emit storeChanged();
    emit tableChanged();
    emit decisionsChanged();
}

} // namespace corvanel::screens
