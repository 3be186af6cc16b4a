/*
 * Turns the workspace's current audit result into the lists and texts the results view binds to.
 * Workspace changes arrive through the subscription in update(), which picks the rebuild functions
 * that match the change and then emits the signals for the plain properties. A rebuild function
 * computes fresh rows, hands them to its ListModel, which works out the smallest model change, and
 * leaves the signals of this class to its caller. The invokable setters for severity, table and
 * search just forward to the workspace, and the lists follow when it reports the change. Hidden
 * rows and opened finding groups are view state kept here, so changing them rebuilds directly.
 */
#include "results_model.hpp"

#include "column_widths.hpp"
#include "display_text.hpp"
#include "finding_groups.hpp"

#include <QJSEngine>

#include <algorithm>

namespace corvanel::screens {
namespace {

// Does not own the model: a QPointer becomes null by itself when the object it points to is
// destroyed.
QPointer<ResultsModel> g_instance;

QString severityKey(Severity s) { return qstr(severityName(s)); }

// The reverse of severityKey(), found by comparing keys, so the two cannot drift apart. An unknown
// key gives nullopt.
std::optional<Severity> severityFromKey(const QString& key) {
    for (Severity s : kSeverities)
        if (key == severityKey(s)) return s;
    return std::nullopt;
}

} // namespace

ResultsModel::ResultsModel(AuditWorkspace& workspace, QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      metrics_(new ListModel<MetricRow>(this)),
      chips_(new ListModel<ChipRow>(this)),
      findings_(new ListModel<FindingRow>(this)),
      rows_(new ListModel<IssueRow>(this)) {
    // The callback holds this, so the destructor has to unsubscribe before the object is gone. The
    // workspace must outlive the model, which keeps a reference to it.
    subscription_ = workspace_.subscribe([this](Changes changes) { update(changes); });
    // Fills the lists at once, so a result the workspace already holds shows without waiting for a
    // change.
    refresh();
}

ResultsModel::~ResultsModel() { workspace_.unsubscribe(subscription_); }

void ResultsModel::setInstance(ResultsModel* model) { g_instance = model; }

ResultsModel* ResultsModel::create(QQmlEngine*, QJSEngine*) {
    // The QML engine would otherwise treat an object returned by a singleton's create() as its own
    // and delete it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void ResultsModel::update(Changes changes) {
    // Opened groups belong to the old result, so they close. refresh() rebuilds everything, which
    // makes the narrower checks below needless.
    if (changes.has(Change::result)) {
        expandedGroups_.clear();
        refresh();
        return;
    }
    // The severity filter touches the chips and findings, not the issue table.
    if (changes.has(Change::filter)) {
        rebuildFindings();
        emit findingsChanged();
    }
    // A search changes the rows alone. A table switch also changes the title, index, search key
    // and delay, hence the extra signal.
    if (changes.hasAny(Change::shownTable | Change::search)) {
        rebuildRows();
        if (changes.has(Change::shownTable)) emit tableChanged();
        emit rowsChanged();
    }
}

// The language is captured by value, so this must run again after a language change, or the search
// would go on matching the old wording.
void ResultsModel::refresh() {
    // The search looks in the rows as they show, in the interface language.
    workspace_.setRowWording([language = shownLanguage()](const AuditResult& result, const IssueTable& table, size_t row) {
        return outputs::searchCells(result, table, row, language);
    });
    rebuildMetrics();
    rebuildFindings();
    rebuildRows();
    // The signals come after all three rebuilds, so a handler that reads several properties sees
    // them all from the same result.
    emit resultChanged();
    emit findingsChanged();
    emit tableChanged();
    emit rowsChanged();
}

QString ResultsModel::summary() const {
    if (!hasResult()) return {};
    const auto wording = shownWording(*workspace_.result());
    return shownText(wording, shownSummary(wording, *workspace_.result()));
}

QStringList ResultsModel::tableChoices() const {
    QStringList out;
    if (!hasResult()) return out;
    const auto wording = shownWording(*workspace_.result());
    // One entry per table in the order of the result, so a place in this list is the number
    // tableIndex() gives.
    for (const auto& t : workspace_.result()->tables)
        out << QStringLiteral("%1 (%2)").arg(qstr(wording.tableTitle(t)), qstr(wording.count(t.rows.size())));
    return out;
}

int ResultsModel::tableIndex() const {
    if (!hasTables()) return 0;
    // Pointer arithmetic: the shown table must be an element of the result's own tables vector.
    // The third element gives 2.
    return static_cast<int>(workspace_.shownTable() - workspace_.result()->tables.data());
}

QString ResultsModel::tableTitle() const {
    const IssueTable* table = workspace_.shownTable();
    return table ? qstr(shownWording(*workspace_.result()).tableTitle(*table)) : QString();
}

int ResultsModel::searchDelay() const {
    const IssueTable* table = workspace_.shownTable();
    // A table of 5000 rows still filters at once; 5001 rows wait 150 ms.
    return table && table->rows.size() > 5000 ? 150 : 0;
}

QString ResultsModel::resultsTitle() const { return qstr(workspace_.descriptor().resultsLabel); }

void ResultsModel::rebuildMetrics() {
    std::vector<MetricRow> metrics;
    if (const auto& result = workspace_.result()) {
        const auto wording = shownWording(*result);
        for (const auto& m : result->metrics)
            // Counts grouped as the language groups them, English included (200,000).
            metrics.push_back({qstr(wording.metricLabel(m)),
                               qstr(m.percent ? wording.metricValue(m) : wording.count(static_cast<uint64_t>(m.number))),
                               qstr(toneName(m.tone))});
    }
    metrics_->update(std::move(metrics));
}

void ResultsModel::rebuildFindings() {
    std::vector<ChipRow> chips;
    std::vector<FindingRow> findings;
    // Cleared first, so a note from an earlier, longer list does not stay.
    findingsNote_.clear();
    if (const auto& result = workspace_.result()) {
        const auto wording = shownWording(*result);
        // Counts run over all findings, before the filter and hidden_ apply, so the chips keep
        // their numbers while one is active. A severity without findings gets no chip.
        for (Severity s : kSeverities) {
            const auto n = std::count_if(result->findings.begin(), result->findings.end(),
                                         [s](const Finding& f) { return f.severity == s; });
            if (n == 0) continue;
            const QString label = qstr(wording.severity(s) + " " + wording.count(static_cast<uint64_t>(n)));
            chips.push_back({severityKey(s), label, workspace_.severityFilter() == s});
        }
        auto visible = workspace_.visibleFindings();
        // The visible findings are pointers into the result's vector, so the difference is the
        // index that hidden_.finding expects.
        if (hidden_.finding)
            std::erase_if(visible, [&](const Finding* f) { return hidden_.finding(f - result->findings.data()); });
        // Appends one run of findings under a group key. The cap counts per call: an open group of
        // 450 adds 300 rows and sets the note to 300 of 450.
        auto list = [&](std::span<const Finding* const> shown, const QString& groupKey) {
            for (size_t i = 0; i < shown.size() && i < kMaxFindingsShown; ++i) {
                const auto index = static_cast<size_t>(shown[i] - result->findings.data());
                findings.push_back({severityKey(shown[i]->severity), shownText(wording, shownFindingTitle(wording, *result, index)),
                                    shownText(wording, wording.findingDetail(index)), groupKey});
            }
            if (shown.size() > kMaxFindingsShown)
                findingsNote_ = qstr(wording.text("Showing {shown} of {total}. The printable report lists them all.",
                                                  {{"shown", wording.count(kMaxFindingsShown)},
                                                   {"total", wording.count(shown.size())}}));
        };
        // With groups, each one gives a heading row and only the opened ones list their findings.
        // Without groups the findings stand in one flat list with an empty group key.
        const auto groups = groupFindings(*result, visible);
        for (const auto& g : groups) {
            const QString key = qstr(g.key);
            const bool expanded = expandedGroups_.contains(key);
            findings.push_back({severityKey(g.severity), qstr(wording.text(g.heading)), QString(), key,
                                static_cast<int>(g.findings.size()), qstr(wording.count(g.findings.size())), expanded});
            if (expanded) list(g.findings, key);
        }
        if (groups.empty()) list(visible, QString());
    }
    chips_->update(std::move(chips));
    findings_->update(std::move(findings));
}

void ResultsModel::rebuildRows() {
    std::vector<IssueRow> rows;
    columnTitles_.clear();
    columnWidths_.clear();
    rowsNote_.clear();
    if (const IssueTable* table = workspace_.shownTable()) {
        const auto wording = shownWording(*workspace_.result());
        for (size_t c = 0; c < table->columns.size(); ++c) columnTitles_ << qstr(wording.column(*table, c));
        // Makes exactly one cell per column: a row with three cells in a table of four columns
        // gets an empty fourth, so cells stay under their headings.
        auto cellsOf = [&](size_t r) {
            const auto cells = wording.row(*table, r);
            QStringList row;
            // The first cell names the vendor: data, shown as the file holds it.
            for (size_t c = 0; c < table->columns.size(); ++c)
                row << (c >= cells.size() ? QString() : c == 0 ? qstr(cells[c]) : shownText(wording, cells[c]));
            return row;
        };
        auto visible = workspace_.visibleRowIndexes();
        // hidden_.row speaks of rows in the first table, so it must not be applied to another one.
        if (hidden_.row && tableIndex() == 0) std::erase_if(visible, hidden_.row);
        for (size_t i = 0; i < visible.size() && i < kMaxRowsShown; ++i) {
            // rowSeverities may be shorter than the rows; a row past its end has no severity and
            // gets an empty key.
            const auto& severity = visible[i] < table->rowSeverities.size() ? table->rowSeverities[visible[i]]
                                                                           : std::optional<Severity>();
            rows.push_back({cellsOf(visible[i]), severity ? severityKey(*severity) : QString()});
        }
        if (rows.empty() && !table->rows.empty()) {
            // No row matches: the columns keep the widths of the unfiltered table, so the headings do not
            // collapse under the "No matching rows" line and spring back as the search is edited.
            std::vector<IssueRow> unfiltered;
            for (size_t r = 0; r < table->rows.size() && r < kMaxRowsShown; ++r) unfiltered.push_back({cellsOf(r), QString()});
            columnWidths_ = screens::columnWidths(columnTitles_, unfiltered);
        } else {
            columnWidths_ = screens::columnWidths(columnTitles_, rows);
        }
        // visible still has its full length here, so 450 matches give "200 of 450".
        if (visible.size() > kMaxRowsShown)
            rowsNote_ = qstr(wording.text("Showing {shown} of {total} rows. Export the CSV for all of them.",
                                          {{"shown", wording.count(kMaxRowsShown)}, {"total", wording.count(visible.size())}}));
    }
    rows_->update(std::move(rows));
}

int ResultsModel::metricColumns(qreal width, int metricCount) {
    // Above 700 wide, 8 metrics fill two rows of 4, while 6 fill two rows of 3. A width of exactly
    // 700 gives 2 columns.
    if (width > 700) return metricCount % 4 == 0 ? 4 : 3;
    return 2;
}

void ResultsModel::toggleSeverity(const QString& severity) {
    if (auto s = severityFromKey(severity)) workspace_.toggleSeverityFilter(*s);
}

// The workspace knows nothing of this change, so the rebuilds and signals happen here. The
// functions are called again on each later rebuild, so whatever they capture must stay alive.
void ResultsModel::setHidden(Hidden hidden) {
    hidden_ = std::move(hidden);
    rebuildFindings();
    rebuildRows();
    emit findingsChanged();
    emit rowsChanged();
}

void ResultsModel::toggleFindingGroup(const QString& key) {
    // remove() tells whether the key was there, so one call both closes an open group and detects
    // a closed one.
    if (!expandedGroups_.remove(key)) expandedGroups_.insert(key);
    rebuildFindings();
    emit findingsChanged();
}

void ResultsModel::selectTable(int index) { workspace_.selectTable(index); }

void ResultsModel::setSearchQuery(const QString& text) { workspace_.setSearchQuery(text.toStdString()); }

} // namespace corvanel::screens
