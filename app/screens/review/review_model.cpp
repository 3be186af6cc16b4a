/*
 * Drives the review page: which vendors are shown and in what order, which are selected or
 * current, the detail of the current one, and the decisions made on them. Selection, current row
 * and note drafts are kept by table row; view_ maps a place in the list to a table row and
 * placeOf_ maps it back. Changes of filter, sort or search go through rebuildView(), which renews
 * both maps and the state that hangs on them. When the session replaces its table without building
 * it, the page empties and turns stale, and catchUp() renews it before the next action. Decisions
 * pass through propose(), which commits at once or keeps the plan behind a question for confirm()
 * or cancelQuestion().
 */
#include "review_model.hpp"

#include "review_words.hpp"
#include "review/review_texts.hpp"
#include "screens/display_text.hpp"

#include <QJSEngine>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <cstdlib>

namespace corvanel::screens {
namespace {

using review::ReviewTable;
// Stands for "no row" in current_ and anchor_, and in placeOf_ for a table row that the filters
// hide.
constexpr uint32_t kNone = ReviewTable::kNoRow;

// A non-owning pointer that becomes null when the model is destroyed.
QPointer<ReviewModel> g_instance;

QString severityKey(Severity s) { return qstr(severityName(s)); }

// The severity column ranks within each severity by the strength of the evidence.
constexpr std::pair<const char*, review::ReviewSort> kSorts[] = {
    {"severity", review::ReviewSort::evidence}, {"vendor", review::ReviewSort::vendor},
    {"kinds", review::ReviewSort::kinds},       {"count", review::ReviewSort::count},
    {"status", review::ReviewSort::status},
};

// The order of the status chips. mixed describes a vendor whose row can be filtered on, but it is
// not a status that statusFromKey() accepts for a decision.
constexpr review::RowStatus kStatuses[] = {review::RowStatus::open, review::RowStatus::mixed,
                                           review::RowStatus::confirmed, review::RowStatus::notAnIssue};

std::optional<review::Status> statusFromKey(const QString& key) {
    for (auto s : {review::Status::open, review::Status::confirmed, review::Status::notAnIssue})
        if (review_words::statusKey(s) == key) return s;
    return std::nullopt;
}

// A filter set with one member turned round; an empty set means "all" (no chip selected).
template <class Set>
Set toggled(Set set, Set all, Set bit) {
    // With all = 1111, choosing 0010 from the full set gives 0010, adding 0100 gives 0110, and
    // turning both off gives 0, which becomes 1111 again. Turning on the last missing bit also
    // reaches 1111, so no chip stays marked.
    if (set == all) return bit;
    set ^= bit;
    return set == 0 ? all : set;
}

// A line of the detail: in a right-to-left language it opens with U+200F RIGHT-TO-LEFT MARK, so that
// a line starting with an isolated name still reads right to left.
QString shownLine(std::string_view line) {
    // An empty line stays empty, without a lone invisible mark in it.
    if (line.empty() || !shownLanguage().rightToLeft()) return qstr(line);
    return QStringLiteral("\u200F") + qstr(line);
}

} // namespace

// ---- rows

ReviewRowsModel::ReviewRowsModel(ReviewModel& page) : ListModelBase(&page), page_(page) {}

// The rows are read from the page's view on demand and not copied here, so the page must call
// reset() after it replaces the view.
int ReviewRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(page_.view().size());
}

QVariant ReviewRowsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // The place in the list is first turned into a table row; the selection and the current vendor
    // are compared by that number, not by place.
    const uint32_t r = page_.view()[static_cast<size_t>(index.row())];
    const auto& row = page_.table().row(r);
    switch (role) {
    case tableRow: return r;
    case severity: return severityKey(row.severity);
    case severityText: return review_words::severityLabel(row.severity);
    case vendor: return qstr(page_.table().label(r));
    case kinds: return review_words::kindLabels(row.kinds);
    case issueCount: return row.issueCount;
    case status: return review_words::rowStatusKey(row.status);
    case statusText: return review_words::rowStatusLabel(row.status);
    case changed: return row.changed;
    case selected: return page_.isSelected(r);
    case current: return page_.current() == r;
    // Tells whether the vendor belongs to a cluster, not which one.
    case cluster: return row.cluster != review::kNoCluster;
    }
    return {};
}

QHash<int, QByteArray> ReviewRowsModel::roleNames() const {
    return {{tableRow, "tableRow"},   {severity, "severity"}, {severityText, "severityText"},
            {vendor, "vendor"},       {kinds, "kinds"},       {issueCount, "issueCount"},
            {status, "status"},       {statusText, "statusText"}, {changed, "changed"},
            {selected, "selected"},   {current, "current"},   {cluster, "cluster"}};
}

// With no rows stored here, a reset just makes the views read the page again.
void ReviewRowsModel::reset() {
    beginResetModel();
    endResetModel();
    emit countChanged();
}

// For changes that leave the rows in their places, so delegates survive. An empty list is skipped
// because it has no first and last index to name.
void ReviewRowsModel::refreshAll() {
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// ---- page

ReviewModel::ReviewModel(ReviewSession& session, QObject* parent)
    : QObject(parent),
      session_(session),
      rows_(new ReviewRowsModel(*this)),
      issues_(new ListModel<ReviewIssueRow>(this)),
      severityChips_(new ListModel<ReviewChipRow>(this)),
      kindChips_(new ListModel<ReviewChipRow>(this)),
      statusChips_(new ListModel<ReviewChipRow>(this)) {
    // A table not built yet is built when the page is asked for (or used), not for every result.
    connect(&session_, &ReviewSession::tableChanged, this, [this] {
        // A table that is already built is taken over at once; the rest of this handler is for one
        // that is not.
        if (session_.tableBuilt()) return renew();
        // Table rows are numbers into the old table, so everything kept by row is dropped here:
        // drafts, pending plan, selection, current row, anchor and view.
        stale_ = true;
        drafts_.clear();
        cancelQuestion();
        selected_.clear();
        selectedCount_ = 0;
        current_ = anchor_ = kNone;
        view_.clear();
        placeOf_.clear();
        rows_->reset();
        // current_ is already kNone, so this clears the detail without asking the session for a
        // table.
        rebuildDetail();
        emit viewChanged();
        emit currentChanged();
        emit selectionChanged();
    });
    connect(&session_, &ReviewSession::pageRequested, this, [this] { catchUp(); });
    // The view is not rebuilt: a vendor just decided keeps its place, even if the sort or the
    // status filter would now move or drop it, until the next rebuildView().
    connect(&session_, &ReviewSession::decisionsChanged, this, [this] {
        // Nothing is shown while the page is stale, and renew() will read the new decisions
        // anyway.
        if (stale_) return;
        rebuildChips();
        emit viewChanged();
        rows_->refreshAll();
        rebuildDetail();
        emit currentChanged();
        emit noteChanged();
        emit draftChanged();
    });
    connect(&session_, &ReviewSession::hideDismissedChanged, this, [this] {
        filter_.hideDismissed = session_.hideDismissed();
        rebuildView();
    });
    // Needs one entry per table row before rebuildView() runs, which walks it alongside placeOf_.
    selected_.assign(table().size(), 0);
    filter_.hideDismissed = session_.hideDismissed();
    rebuildView();
}

// Starts afresh on a new table. Filters, sort and search are kept, since they do not depend on row
// numbers.
void ReviewModel::renew() {
    // Cleared before anything else, so a catchUp() reached from a signal handler during the
    // rebuild returns at once instead of starting another.
    stale_ = false;
    drafts_.clear();
    cancelQuestion();
    deselectedHidden_ = 0;
    selected_.assign(table().size(), 0);
    selectedCount_ = 0;
    current_ = anchor_ = kNone;
    rebuildView();
    emit selectionChanged();
}

// Const so that const methods can call it too; the cast relies on the model itself not being a
// const object.
void ReviewModel::catchUp() const {
    if (stale_) const_cast<ReviewModel*>(this)->renew();
}

void ReviewModel::setInstance(ReviewModel* model) { g_instance = model; }

ReviewModel* ReviewModel::create(QQmlEngine*, QJSEngine*) {
    // Keeps the QML engine from taking ownership of the singleton and deleting it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

// Reads all display texts again. The view keeps its order and the selection stays; just the
// wording is renewed.
void ReviewModel::refresh() {
    rebuildChips();
    rows_->refreshAll();
    rebuildDetail();
    emit viewChanged();
    emit currentChanged();
    emit selectionChanged();
}

void ReviewModel::rebuildView() {
    view_ = table().view(filter_, sort_, descending_, search_);
    placeOf_.assign(table().size(), kNone);
    // The inverse of view_: for a view of rows 7 and 2, placeOf_[7] is 0, placeOf_[2] is 1 and the
    // others stay kNone.
    for (size_t i = 0; i < view_.size(); ++i) placeOf_[view_[i]] = static_cast<uint32_t>(i);
    // A decision goes only where the analyst can see it: rows the filters hide leave the selection.
    int hidden = 0;
    for (size_t r = 0; r < selected_.size(); ++r)
        if (selected_[r] && placeOf_[r] == kNone) {
            selected_[r] = 0;
            ++hidden;
        }
    // Five selected with two of them now hidden leaves three. deselectedHidden_ adds up over
    // several filter changes, so selectionText() can report the loss until the next selection
    // action sets it to zero.
    if (hidden > 0) {
        selectedCount_ -= hidden;
        deselectedHidden_ += hidden;
    }
    rows_->reset();
    rebuildChips();
    // A hidden vendor cannot stay current. Its draft remains in drafts_ and comes back when the
    // vendor is made current again.
    if (current_ != kNone && placeOf_[current_] == kNone) current_ = kNone;
    rebuildDetail();
    emit viewChanged();
    emit currentChanged();
    emit noteChanged();
    emit draftChanged();
    // Sent last, when count, view and detail already agree.
    if (hidden > 0) emit selectionChanged();
}

void ReviewModel::rebuildChips() {
    // Counts over every flagged vendor, whatever the other filters: what choosing a chip would show
    // out of all of them.
    uint32_t bySeverity[std::size(kSeverities)] = {}, byStatus[std::size(kStatuses)] = {}, changed = 0;
    const auto chipKinds = review_words::kindChips();
    std::vector<uint32_t> byKind(chipKinds.size(), 0);
    for (const auto& row : table().rows()) {
        // Enumeration values index the arrays directly, so the severities and the row statuses
        // must each run from 0 without gaps, within the lengths of kSeverities and kStatuses.
        ++bySeverity[static_cast<size_t>(row.severity)];
        ++byStatus[static_cast<size_t>(row.status)];
        changed += row.changed;
        // A vendor with issues of several kinds counts once in each matching chip, so the kind
        // counts can add up to more than the number of vendors.
        for (size_t c = 0; c < chipKinds.size(); ++c) byKind[c] += (row.kinds & chipKinds[c].mask) != 0;
    }
    // A chip is marked as chosen only while its filter is narrower than the full set; with the
    // full set none is marked.
    std::vector<ReviewChipRow> severities, kinds, statuses;
    // Severities and kinds that no vendor has get no chip.
    for (Severity s : kSeverities)
        if (const uint32_t n = bySeverity[static_cast<size_t>(s)])
            severities.push_back({severityKey(s), review_words::severityLabel(s),
                                  filter_.severities != review::kAllSeverities &&
                                      (filter_.severities & review::severityBit(s)),
                                  shownCount(n)});
    for (size_t c = 0; c < chipKinds.size(); ++c)
        if (byKind[c])
            kinds.push_back({qstr(chipKinds[c].key), review_words::kindLabel(chipKinds[c].kind),
                             filter_.kinds != review::kAllKinds && (filter_.kinds & chipKinds[c].mask), shownCount(byKind[c])});
    // Status chips stay even at zero, so they do not come and go as decisions are made.
    for (auto s : kStatuses)
        statuses.push_back({review_words::rowStatusKey(s), review_words::rowStatusLabel(s),
                            filter_.statuses != review::kAllStatuses && (filter_.statuses & review::statusBit(s)),
                            shownCount(byStatus[static_cast<size_t>(s)])});
    severityChips_->update(std::move(severities));
    kindChips_->update(std::move(kinds));
    statusChips_->update(std::move(statuses));
    changedCount_ = shownCount(changed);
}

void ReviewModel::rebuildDetail() {
    std::vector<ReviewIssueRow> out;
    // With no current vendor the list is simply emptied.
    if (current_ != kNone) {
        const audit::TextStyle style = review_words::currentStyle();
        const review::VendorDetail detail = table().detail(current_, style);
        for (const auto& issue : detail.issues) {
            ReviewIssueRow row;
            row.kind = review_words::kindLabel(issue.kind);
            row.text = shownLine(issue.text);
            row.status = review_words::statusKey(issue.status);
            row.statusText = review_words::statusLabel(issue.status);
            row.changed = issue.changed;
            QStringList why;
            for (const auto& line : review::whyLines(issue, style)) why << shownLine(line);
            row.why = why.join(QLatin1Char('\n'));
            row.decided = shownLine(review::decidedLine(issue, style));
            row.note = qstr(issue.note);
            // Related vendors carry their table row, the number openRow() takes, and not a place
            // in the list, which changes with the sort.
            for (uint32_t other : issue.why.otherRows)
                row.related.append(QVariantMap{{QStringLiteral("row"), other},
                                               {QStringLiteral("label"), qstr(table().label(other))}});
            out.push_back(std::move(row));
        }
    }
    issues_->update(std::move(out));
}

QString ReviewModel::sortKey() const {
    for (const auto& [key, sort] : kSorts)
        if (sort == sort_) return QString::fromLatin1(key);
    return {};
}

QString ReviewModel::shownText() const {
    return translated("{shown} of {total} vendors",
                      {{"shown", shownCountText(view_.size())}, {"total", shownCountText(table().size())}});
}

// The place of the current vendor in the list as shown, or -1 when there is none.
int ReviewModel::currentIndex() const {
    return current_ == kNone || placeOf_[current_] == kNone ? -1 : static_cast<int>(placeOf_[current_]);
}

QString ReviewModel::currentVendor() const { return hasCurrent() ? qstr(table().label(current_)) : QString(); }

QString ReviewModel::currentSeverity() const {
    return hasCurrent() ? severityKey(table().row(current_).severity) : QString();
}

QString ReviewModel::currentStatusText() const {
    return hasCurrent() ? review_words::rowStatusLabel(table().row(current_).status) : QString();
}

QString ReviewModel::clusterText() const {
    if (!hasCurrent() || table().row(current_).cluster == review::kNoCluster) return {};
    const auto rows = table().clusterRows(table().row(current_).cluster);
    return qstr(review::clusterTitle(rows.size(), review_words::currentStyle()));
}

// Joins up to two parts, for example "3 selected · 2 hidden by the filters, no longer selected"; a
// part whose count is zero is left out.
QString ReviewModel::selectionText() const {
    QString out;
    if (selectedCount_ > 0)
        out = translated("{n} selected", {{"n", shownCountText(static_cast<uint64_t>(selectedCount_))}});
    if (deselectedHidden_ > 0) {
        if (!out.isEmpty()) out += QStringLiteral(" \u00B7 ");
        out += translated("{n} hidden by the filters, no longer selected",
                          {{"n", shownCountText(static_cast<uint64_t>(deselectedHidden_))}});
    }
    return out;
}

QString ReviewModel::ownNote() const {
    if (!hasCurrent()) return {};
    // The note of the vendor's own decisions, when they carry one note: editing a decision shows it.
    std::optional<std::string> note;
    const review::VendorDetail detail = table().detail(current_);
    for (const auto& issue : detail.issues) {
        // Issues without a decision do not count against a shared note.
        const review::Decision* d = table().issueDecision(issue.issue);
        if (!d) continue;
        // Two decisions noted "ok" give "ok"; "ok" and "late" give an empty text, since neither
        // note speaks for the whole vendor.
        if (note && *note != d->note) return {};
        note = d->note;
    }
    return note ? qstr(*note) : QString();
}

QString ReviewModel::noteText() const {
    if (!hasCurrent()) return {};
    // A draft wins over the saved note even when it is empty, so a note the analyst has cleared
    // does not reappear.
    const auto draft = drafts_.find(current_);
    return draft != drafts_.end() ? draft->second : ownNote();
}

bool ReviewModel::hasDraft() const { return hasCurrent() && drafts_.contains(current_); }

void ReviewModel::setDraft(const QString& text) {
    if (!hasCurrent()) return;
    const bool had = drafts_.contains(current_);
    // Text equal to the saved note is no draft: typing a change and then undoing it removes the
    // entry again.
    if (text == ownNote()) drafts_.erase(current_);
    else drafts_[current_] = text;
    // The field already shows what was typed, so only whether a draft exists is news: telling the
    // field its own text again would loop through its change handler.
    if (had != drafts_.contains(current_)) emit draftChanged();
}

void ReviewModel::discardDraft() {
    // erase() returns how many entries went, so nothing is signalled when there was no draft.
    if (hasCurrent() && drafts_.erase(current_) > 0) {
        emit noteChanged();
        emit draftChanged();
    }
}

void ReviewModel::sortBy(const QString& key) {
    catchUp();
    for (const auto& [name, sort] : kSorts) {
        if (key != QLatin1String(name)) continue;
        // Choosing the same column again turns the order round; another column starts ascending.
        // An unknown key leaves the sort as it was.
        descending_ = sort == sort_ ? !descending_ : false;
        sort_ = sort;
        rebuildView();
        return;
    }
}

// toggled() works on the page's filter, and rebuildView() then also drops from the selection the
// rows the new filter hides.
void ReviewModel::toggleSeverity(const QString& key) {
    catchUp();
    for (Severity s : kSeverities)
        if (key == severityKey(s))
            filter_.severities = toggled<review::SeveritySet>(filter_.severities, review::kAllSeverities,
                                                              review::severityBit(s));
    rebuildView();
}

void ReviewModel::toggleKind(const QString& key) {
    catchUp();
    // A chip's mask is turned as one unit and compared with the full set of kinds first, as
    // toggled() describes.
    for (const auto& chip : review_words::kindChips())
        if (key == qstr(chip.key))
            filter_.kinds = toggled<review::KindMask>(filter_.kinds, review::kAllKinds, chip.mask);
    rebuildView();
}

void ReviewModel::toggleStatus(const QString& key) {
    catchUp();
    for (auto s : kStatuses)
        if (key == review_words::rowStatusKey(s))
            filter_.statuses = toggled<review::StatusSet>(filter_.statuses, review::kAllStatuses, review::statusBit(s));
    rebuildView();
}

void ReviewModel::toggleChanged() {
    catchUp();
    filter_.changedOnly = !filter_.changedOnly;
    rebuildView();
}

void ReviewModel::setSearch(const QString& text) {
    catchUp();
    const std::string s = text.toStdString();
    // Unchanged text must not reset the list, which would recreate its delegates for nothing.
    if (s == search_) return;
    search_ = s;
    rebuildView();
}

void ReviewModel::setCurrent(uint32_t row) {
    if (row == current_) return;
    const uint32_t before = current_;
    current_ = row;
    // Just the old and the new current row are repainted, and just for the one role. Either may be
    // kNone or hidden by the filters, and then has no place to signal.
    for (uint32_t r : {before, row})
        if (r != kNone && placeOf_[r] != kNone) {
            const QModelIndex at = rows_->index(static_cast<int>(placeOf_[r]));
            emit rows_->dataChanged(at, at, {ReviewRowsModel::current});
        }
    rebuildDetail();
    emit currentChanged();
    emit noteChanged();
    emit draftChanged();
}

// Emits no selectionChanged: callers set the new selection first and signal once at the end. The
// anchor and the current vendor are left alone.
void ReviewModel::clearSelection() {
    deselectedHidden_ = 0;
    for (size_t r = 0; r < selected_.size(); ++r) {
        if (!selected_[r]) continue;
        selected_[r] = 0;
        // A row the filters hide has no index to signal.
        if (placeOf_[r] != kNone) {
            const QModelIndex at = rows_->index(static_cast<int>(placeOf_[r]));
            emit rows_->dataChanged(at, at, {ReviewRowsModel::selected});
        }
    }
    selectedCount_ = 0;
}

void ReviewModel::select(int index) {
    catchUp();
    if (index < 0 || index >= static_cast<int>(view_.size())) return;
    // Clears first, since clearing also sets the count to zero; the one new row is then marked on
    // top.
    clearSelection();
    const uint32_t r = view_[static_cast<size_t>(index)];
    selected_[r] = 1;
    selectedCount_ = 1;
    // The anchor is the fixed end of a range that a later extend() draws.
    anchor_ = r;
    emit rows_->dataChanged(rows_->index(index), rows_->index(index), {ReviewRowsModel::selected});
    setCurrent(r);
    emit selectionChanged();
}

void ReviewModel::toggle(int index) {
    catchUp();
    if (index < 0 || index >= static_cast<int>(view_.size())) return;
    const uint32_t r = view_[static_cast<size_t>(index)];
    // The analyst is changing the selection by hand, so the report about rows lost to the filters
    // has served its purpose.
    deselectedHidden_ = 0;
    selected_[r] = !selected_[r];
    selectedCount_ += selected_[r] ? 1 : -1;
    anchor_ = r;
    emit rows_->dataChanged(rows_->index(index), rows_->index(index), {ReviewRowsModel::selected});
    // The toggled row becomes current even when it was just deselected, so the detail follows the
    // click.
    setCurrent(r);
    emit selectionChanged();
}

void ReviewModel::extend(int index) {
    catchUp();
    if (index < 0 || index >= static_cast<int>(view_.size())) return;
    // Without a visible anchor there is no range to draw, so this becomes a plain selection, which
    // sets a new anchor.
    if (anchor_ == kNone || placeOf_[anchor_] == kNone) return select(index);
    const int from = static_cast<int>(placeOf_[anchor_]);
    clearSelection();
    // Works in both directions and includes both ends: anchor at place 5 and index 2 select places
    // 2 to 5, and the count is |2 - 5| + 1 = 4. The anchor stays, so the next extend() redraws the
    // range from the same end.
    for (int i = std::min(from, index); i <= std::max(from, index); ++i) selected_[view_[static_cast<size_t>(i)]] = 1;
    selectedCount_ = std::abs(index - from) + 1;
    rows_->refreshAll();
    setCurrent(view_[static_cast<size_t>(index)]);
    emit selectionChanged();
}

// Takes in the rows of the current view; vendors hidden by filters or search are not selected.
void ReviewModel::selectAll() {
    catchUp();
    deselectedHidden_ = 0;
    for (uint32_t r : view_) selected_[r] = 1;
    selectedCount_ = static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
    rows_->refreshAll();
    emit selectionChanged();
}

void ReviewModel::move(int delta, bool extendSelection) {
    catchUp();
    if (view_.empty()) return;
    const int from = currentIndex();
    // Without a current vendor the first row is taken, whatever delta says. Otherwise the step
    // stops at the ends: in a list of 10, place 8 moved by 5 lands on 9.
    const int to = from < 0 ? 0 : std::clamp(from + delta, 0, static_cast<int>(view_.size()) - 1);
    if (extendSelection) {
        // Extending before anything was clicked starts from the current vendor; it must be set
        // before extend() looks for the anchor.
        if (anchor_ == kNone && from >= 0) anchor_ = view_[static_cast<size_t>(from)];
        extend(to);
    } else {
        select(to);
    }
}

void ReviewModel::openRow(int tableRow) {
    catchUp();
    if (tableRow < 0 || static_cast<size_t>(tableRow) >= table().size()) return;
    const auto r = static_cast<uint32_t>(tableRow);
    // A link can lead to a vendor the filters or the search hide. They are all dropped so the
    // vendor gets a place; the sort is kept.
    if (placeOf_[r] == kNone) {
        filter_ = review::ReviewFilter{};
        // Changes just the filter of this page; the session's own hideDismissed setting is not
        // written.
        filter_.hideDismissed = false;
        search_.clear();
        rebuildView();
    }
    select(static_cast<int>(placeOf_[r]));
}

void ReviewModel::selectCluster() {
    catchUp();
    if (!hasCurrent() || table().row(current_).cluster == review::kNoCluster) return;
    const auto group = table().clusterRows(table().row(current_).cluster);
    // The whole group is selected only where it can all be seen: filters that hide part of it go.
    if (std::any_of(group.begin(), group.end(), [&](uint32_t r) { return placeOf_[r] == kNone; })) {
        filter_ = review::ReviewFilter{};
        filter_.hideDismissed = false;
        search_.clear();
        rebuildView();
    }
    // Comes after any rebuildView(), and resets selectedCount_ to zero so that the loop can count
    // the group up from there.
    clearSelection();
    for (uint32_t r : group) {
        selected_[r] = 1;
        ++selectedCount_;
    }
    rows_->refreshAll();
    emit selectionChanged();
}

// Returns true only when the decision was committed. False also covers a question now waiting for
// an answer, as well as an unknown status or nothing to decide on.
bool ReviewModel::decide(const QString& status, const QString& note) {
    catchUp();
    const auto s = statusFromKey(status);
    if (!s) return false;
    std::vector<uint32_t> chosen;
    // Walks the view, so the vendors go into the plan in the order shown.
    for (uint32_t r : view_)
        if (selected_[r]) chosen.push_back(r);
    // With nothing selected, the decision is for the current vendor.
    if (chosen.empty() && hasCurrent()) chosen.push_back(current_);
    return propose(std::move(chosen), {}, *s, note);
}

bool ReviewModel::decideIssue(int issue, const QString& status, const QString& note) {
    catchUp();
    const auto s = statusFromKey(status);
    if (!s || !hasCurrent() || issue < 0) return false;
    review::IssueSelector which;
    which.issue = static_cast<uint32_t>(issue);
    // Applies to the current vendor alone, whatever else is selected.
    return propose({current_}, which, *s, note);
}

bool ReviewModel::propose(std::vector<uint32_t> rows, review::IssueSelector which, review::Status status,
                          const QString& note) {
    // One question at a time: a new proposal replaces the plan still waiting.
    cancelQuestion();
    ReviewSession::Plan plan = session_.plan(rows, which, status, note.toStdString());
    // An empty plan would change nothing, so there is nothing to ask or save.
    if (plan.records.empty()) return false;
    QStringList lines;
    if (plan.vendors > kAskAbove)
        lines << translated("{n} vendors will be marked {status}.",
                            {{"n", shownCountText(plan.vendors)}, {"status", review_words::statusLabel(status).toStdString()}});
    // Overturning confirmed issues is asked about even for a single vendor, whatever kAskAbove is.
    // Both lines can appear in one question.
    if (plan.confirmedToDismissed > 0)
        lines << translated("{n} issues now Confirmed will become Not an issue.", {{"n", shownCountText(plan.confirmedToDismissed)}});
    if (lines.isEmpty()) return commit(plan, rows);
    // The plan is kept as it was when the question was worded, so confirm() commits what the
    // analyst was told.
    pending_ = std::move(plan);
    pendingRows_ = std::move(rows);
    question_ = lines.join(QLatin1Char('\n'));
    emit questionChanged();
    return false;
}

QString ReviewModel::historyText(int issue) const {
    if (!hasCurrent() || issue < 0) return {};
    const review::VendorDetail detail = table().detail(current_);
    // issue is a place in the current vendor's detail list; one past its end gives an empty text.
    if (static_cast<size_t>(issue) >= detail.issues.size()) return {};
    const review::Decision* d = table().issueDecision(detail.issues[static_cast<size_t>(issue)].issue);
    if (!d) return {};
    const audit::TextStyle style = review_words::currentStyle();
    const std::string_view tpl = style.wording("{status} by {user}, {time}");
    // Names and times are wrapped in isolating marks where the style asks for it, so text of the
    // other direction does not reorder the rest of the line.
    const auto inserted = [&](std::string_view v) {
        return style.isolate ? std::string(audit::kIsolateOpen) + std::string(v) + std::string(audit::kIsolateClose)
                             : std::string(v);
    };
    QStringList lines;
    // One line for each step the session returns, in the order it returns them.
    for (const review::Decision& step : session_.historyOf(d->key)) {
        std::string line;
        audit::fill(line, tpl, {{"status", review::statusText(step.status, style)},
                                {"user", inserted(step.user)},
                                {"time", inserted(review::decisionTime(step.timeMs))}});
        lines << shownLine(line);
    }
    return lines.join(QLatin1Char('\n'));
}

bool ReviewModel::confirm() {
    if (question_.isEmpty()) return false;
    // Plan and rows are moved out first, because cancelQuestion() empties both members.
    const ReviewSession::Plan plan = std::move(pending_);
    const std::vector<uint32_t> rows = std::move(pendingRows_);
    cancelQuestion();
    return commit(plan, rows);
}

void ReviewModel::cancelQuestion() {
    // Cleared even without a question on show; the signal goes out only when a question actually
    // disappears.
    pending_ = {};
    pendingRows_.clear();
    if (question_.isEmpty()) return;
    question_.clear();
    emit questionChanged();
}

bool ReviewModel::commit(const ReviewSession::Plan& plan, const std::vector<uint32_t>& rows) {
    // When saving fails the drafts stay, so the typed notes are not lost.
    if (!session_.commit(plan)) return false;
    // The note was saved with the decision: the drafts of the vendors decided are done.
    for (uint32_t r : rows) drafts_.erase(r);
    // The note field now falls back from the erased draft to the saved note, so it has to read its
    // text again.
    emit noteChanged();
    emit draftChanged();
    return true;
}

} // namespace corvanel::screens
