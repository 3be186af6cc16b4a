/*
 * Turns the state of an audit workspace into the display strings and row lists that QML shows, and
 * passes what the user does back to the workspace. Each notification from the workspace runs
 * refresh(), which rebuilds the lists and cached texts and then emits changed() so that bindings
 * read them again. Actions do not touch the lists themselves; those follow with the next
 * notification. File dialogs answer through callbacks, which hold the asking view weakly, so that
 * a view closed meanwhile only costs the notice.
 */
#include "workspace_model.hpp"

#include "display_text.hpp"
#include "file_io.hpp"
#include "intake/file_intake.hpp"
#include "l10n/display_texts.hpp"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace corvanel::screens {
namespace {

// Not owned: setInstance() stores it, create() hands it to QML, and the destructor clears it.
WorkspaceModel* g_instance = nullptr;

// One line of a drop-down: `value` is what the workspace stores as the mapping, `text` is what the
// user reads.
struct Entry {
    QString value;
    QString text;
};

// Used both to fill a drop-down and to resolve the index picked in it, so the order must be the
// same in both uses. An optional column field over columns a and b gives (none), a, b: index 2
// means b.
std::vector<Entry> entriesOf(const FieldSpec& field, const AuditWorkspace& workspace) {
    std::vector<Entry> entries;
    if (field.kind == OptionKind::choice) {
        for (const auto& c : field.choices) entries.push_back({qstr(c), qstr(c)});
        return entries;
    }
    // The empty value stands for no column. A field without a stored choice also counts as empty
    // in rebuildFields(), so it shows this entry.
    if (field.optional) entries.push_back({QString(), QStringLiteral("(none)")});
    const auto* table = workspace.tables().find(field.input);
    // Two checks: the input may have no slot, or a slot that holds no table. An optional field
    // then still offers "(none)".
    if (!table || !*table) return entries;
    const auto& t = **table;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        // There may be fewer headers than columns, and a header may be blank; the column's own
        // name is shown then.
        const std::string_view header = i < t.headers.size() ? t.headers[i] : std::string_view();
        entries.push_back({qstr(t.columns[i]), qstr(header.empty() ? t.columns[i] : header)});
    }
    return entries;
}

QString severityKey(Severity s) { return qstr(severityName(s)); }

// Inverse of severityKey(); a key that matches no severity gives nullopt, which toggleSeverity()
// ignores.
std::optional<Severity> severityFromKey(const QString& key) {
    for (Severity s : kSeverities)
        if (key == severityKey(s)) return s;
    return std::nullopt;
}

// Gives for example "book.xlsx · Sheet1 · 120 rows", without the middle part when there is no
// sheet name. arg() applies to the last literal alone, so a % in a file name is left as it is.
QString fileSummary(const intake::DataTable& table) {
    QString line = qstr(table.fileName);
    if (table.sheetName) line += QStringLiteral(" · ") + qstr(*table.sheetName);
    return line + QStringLiteral(" · %1 rows").arg(table.rowCount());
}

QString kindName(OptionKind kind) {
    switch (kind) {
    case OptionKind::column: return QStringLiteral("column");
    case OptionKind::choice: return QStringLiteral("choice");
    case OptionKind::text: break;
    }
    return QStringLiteral("text");
}

} // namespace

// The role names listed here must match the keys of the maps the rebuild methods push; change both
// together.
WorkspaceModel::WorkspaceModel(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      dialogs_(std::move(dialogs)),
      inputs_(new RowListModel({"inputId", "number", "label", "loaded", "status", "buttonText", "buttonIcon"},
                               "inputId", this)),
      fields_(new RowListModel({"fieldKey", "controlKey", "label", "kind", "entries", "currentIndex", "text"},
                               "controlKey", this)),
      metrics_(new RowListModel({"label", "value", "tone"}, "label", this)),
      chips_(new RowListModel({"severity", "label", "selected"}, "severity", this)),
      findings_(new RowListModel({"severity", "title", "detail"}, "", this)),
      rows_(new RowListModel({"cells", "severity"}, "", this)) {
    // The callback holds a bare `this`, so the destructor has to unsubscribe. The refresh after it
    // fills the lists for the state the workspace is already in.
    subscription_ = workspace_.subscribe([this] { refresh(); });
    refresh();
}

WorkspaceModel::~WorkspaceModel() {
    workspace_.unsubscribe(subscription_);
    // Only its own registration is cleared: an instance set later stays in place.
    if (g_instance == this) g_instance = nullptr;
}

void WorkspaceModel::setInstance(WorkspaceModel* model) { g_instance = model; }

// Without CppOwnership the QML engine would take over the singleton it gets here and delete it
// together with itself.
WorkspaceModel* WorkspaceModel::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

// changed() comes last because several properties only return what the rebuilds stored, such as
// the notes, the column titles and columnCardVisible().
void WorkspaceModel::refresh() {
    rebuildInputs();
    rebuildFields();
    rebuildResult();
    emit changed();
}

QString WorkspaceModel::error() const { return workspace_.error() ? qstr(*workspace_.error()) : QString(); }

QString WorkspaceModel::progressPhase() const {
    return progressKnown() ? translated(workspace_.progress()->phase) : QString();
}

QString WorkspaceModel::summary() const { return hasResult() ? translated(workspace_.result()->summary) : QString(); }

// The number in brackets counts all rows of the table, not just the visible ones.
QStringList WorkspaceModel::tableChoices() const {
    QStringList out;
    if (!hasResult()) return out;
    for (const auto& t : workspace_.result()->tables)
        out << QStringLiteral("%1 (%2)").arg(qstr(t.title)).arg(t.rows.size());
    return out;
}

// Position by pointer distance, which needs shownTable() to point into the result's own `tables`:
// the third table gives 2. Without a shown table the index is 0.
int WorkspaceModel::tableIndex() const {
    if (!hasTables()) return 0;
    return static_cast<int>(workspace_.shownTable() - workspace_.result()->tables.data());
}

QString WorkspaceModel::tableTitle() const {
    const IssueTable* table = workspace_.shownTable();
    return table ? translated(table->title) : QString();
}

// Left untranslated, unlike the texts below: its property is CONSTANT, so bindings would not
// follow a language change.
QString WorkspaceModel::resultsTitle() const { return qstr(workspace_.descriptor().resultsLabel); }
QString WorkspaceModel::tagline() const { return translated(workspace_.descriptor().tagline); }
QString WorkspaceModel::description() const { return translated(workspace_.descriptor().description); }
QString WorkspaceModel::runLabel() const { return translated(workspace_.descriptor().runLabel); }

void WorkspaceModel::rebuildInputs() {
    std::vector<QVariantMap> rows;
    int number = 0;
    for (const auto& input : workspace_.descriptor().inputs) {
        ++number;
        const auto* table = workspace_.tables().find(input.id);
        const bool loaded = table && *table;
        QString label = translated(input.label);
        if (input.optional) label += QLatin1Char(' ') + translated(l10n::text::kOptional);
        rows.push_back({
            {"inputId", qstr(input.id)},
            {"number", number},
            {"label", label},
            {"loaded", loaded},
            {"status", loaded ? fileSummary(**table) : translated(input.hint)},
            {"buttonText", translated(loaded ? l10n::text::kReplaceFile : l10n::text::kChooseFile)},
            {"buttonIcon", loaded ? QStringLiteral("swap_horiz") : QStringLiteral("upload_file")},
        });
    }
    inputs_->update(std::move(rows));
}

// Fields whose input has no table yet are left out; with none left, columnCardVisible() turns
// false.
void WorkspaceModel::rebuildFields() {
    std::vector<QVariantMap> rows;
    const auto& tables = workspace_.tables();
    for (const auto& field : workspace_.descriptor().fields) {
        const auto* table = tables.find(field.input);
        if (!table || !*table) continue;
        const auto entries = entriesOf(field, workspace_);
        const auto* chosen = workspace_.columnChoices().find(field.key);
        const QString value = chosen ? qstr(*chosen) : QString();
        QStringList texts;
        // -1 selects nothing in an empty list. Otherwise the first entry is shown unless a stored
        // value matches a later one.
        int current = entries.empty() ? -1 : 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            texts << entries[i].text;
            if (entries[i].value == value) current = static_cast<int>(i);
        }
        // Rebuilt from scratch when the columns it offers change (or, for a text box, when a table
        // is added or removed).
        QString controlKey = qstr(field.key) + QLatin1Char('-');
        // For a field "vendor" over columns id and name the key is "vendor-id|name"; as a text box
        // with two tables it is "vendor-2". A choice field keeps the bare "vendor-", as its
        // entries do not depend on the tables.
        if (field.kind == OptionKind::column) {
            QStringList keys;
            for (const auto& c : (*table)->columns) keys << qstr(c);
            controlKey += keys.join(QLatin1Char('|'));
        } else if (field.kind == OptionKind::text) {
            controlKey += QString::number(tables.size());
        }
        rows.push_back({
            {"fieldKey", qstr(field.key)},
            {"controlKey", controlKey},
            {"label", translated(field.label)},
            {"kind", kindName(field.kind)},
            {"entries", texts},
            {"currentIndex", current},
            {"text", value},
        });
    }
    fields_->update(std::move(rows));
}

// Without a result the lists are still updated, with no rows, so nothing of a dropped result stays
// on screen.
void WorkspaceModel::rebuildResult() {
    const auto& result = workspace_.result();
    std::vector<QVariantMap> metrics, chips, findings;
    findingsNote_.clear();
    if (result) {
        for (const auto& m : result->metrics)
            metrics.push_back({{"label", translated(m.label)}, {"value", qstr(m.value)}, {"tone", qstr(toneName(m.tone))}});
        // Counts come from all findings rather than the visible ones, so choosing a filter does
        // not make the other chips vanish. Three findings of a severity named "high" give the chip
        // "High 3".
        for (Severity s : kSeverities) {
            const auto n = std::count_if(result->findings.begin(), result->findings.end(),
                                         [s](const Finding& f) { return f.severity == s; });
            if (n == 0) continue;
            QString label = severityKey(s);
            label[0] = label[0].toUpper();
            chips.push_back({{"severity", severityKey(s)},
                             {"label", QStringLiteral("%1 %2").arg(label).arg(n)},
                             {"selected", workspace_.severityFilter() == s}});
        }
        const auto visible = workspace_.visibleFindings();
        // With 450 visible findings, 300 become rows and the note says "Showing 300 of 450"; with
        // exactly 300 there is no note.
        for (size_t i = 0; i < visible.size() && i < kMaxFindingsShown; ++i)
            findings.push_back({{"severity", severityKey(visible[i]->severity)},
                                {"title", translated(visible[i]->title)},
                                {"detail", translated(visible[i]->detail)}});
        if (visible.size() > kMaxFindingsShown)
            findingsNote_ = QStringLiteral("Showing %1 of %2. The printable report lists them all.")
                                .arg(kMaxFindingsShown)
                                .arg(visible.size());
    }
    metrics_->update(std::move(metrics));
    chips_->update(std::move(chips));
    findings_->update(std::move(findings));
    rebuildRows();
}

// Builds the shown table's titles, cells and column widths together, so that each width index
// belongs to the same column as its title and cell.
void WorkspaceModel::rebuildRows() {
    std::vector<QVariantMap> rows;
    columnTitles_.clear();
    columnWidths_.clear();
    rowsNote_.clear();
    const IssueTable* table = workspace_.shownTable();
    if (table) {
        // Widths are measured in this font and size, so they fit only as long as the cells are
        // drawn in the same.
        QFont cellFont(QStringLiteral("Public Sans"));
        cellFont.setPixelSize(13);
        QFont headFont = cellFont;
        headFont.setWeight(QFont::Bold);
        const QFontMetricsF cellMetrics(cellFont), headMetrics(headFont);
        constexpr qreal padding = 24;  // 12 on each side
        std::vector<qreal> widths;
        for (const auto& c : table->columns) {
            columnTitles_ << translated(c);
            // The bold title sets the least width; cells can only widen it.
            widths.push_back(headMetrics.horizontalAdvance(columnTitles_.back()));
        }
        const auto visible = workspace_.visibleRowIndexes();
        // Only rows that are shown get measured: a long text in row 201 does not widen its column.
        for (size_t i = 0; i < visible.size() && i < kMaxRowsShown; ++i) {
            const auto& cells = table->rows[visible[i]];
            QStringList texts;
            // Runs over the columns, not the cells: a short row is filled up with empty texts and
            // surplus cells are dropped, which also keeps widths[c] in range.
            for (size_t c = 0; c < table->columns.size(); ++c) {
                texts << (c < cells.size() ? qstr(cells[c]) : QString());
                widths[c] = std::max(widths[c], cellMetrics.horizontalAdvance(texts.back()));
            }
            // visible[i] is the row's index in the whole table, while i counts shown rows. A row
            // without a severity entry gets an empty key.
            const auto& severity = visible[i] < table->rowSeverities.size() ? table->rowSeverities[visible[i]]
                                                                           : std::optional<Severity>();
            rows.push_back({{"cells", texts}, {"severity", severity ? severityKey(*severity) : QString()}});
        }
        // Rounded up so that text is not cut by a fraction of a pixel: 103.2 becomes 104 + 24 =
        // 128, while 300 would need 324 and is held at 280.
        for (qreal w : widths) columnWidths_ << std::min(kMaxCellWidth, std::ceil(w) + padding);
        if (visible.size() > kMaxRowsShown)
            rowsNote_ = QStringLiteral("Showing %1 of %2 rows. Export the CSV for all of them.")
                            .arg(kMaxRowsShown)
                            .arg(visible.size());
    }
    rows_->update(std::move(rows));
}

// On a wide area 8 metrics get 4 columns, which fills every line, and 6 get 3. A width of exactly
// 700 still gets 2.
int WorkspaceModel::metricColumns(qreal width, int metricCount) {
    if (width > 700) return metricCount % 4 == 0 ? 4 : 3;
    return 2;
}

void WorkspaceModel::loadSample() { workspace_.loadSample(); }
void WorkspaceModel::startOver() { workspace_.startOver(); }

// A cancelled dialog gives no path and changes nothing.
void WorkspaceModel::chooseFile(const QString& inputId, QObject* origin) {
    QPointer<QObject> from(origin);
    dialogs_->chooseTableFile([this, inputId, from](std::optional<QString> path) {
        if (path) loadChosenPath(inputId, *path, from);
    });
}

// URLs that are not local files are ignored without a notice.
void WorkspaceModel::loadFileAt(const QString& inputId, const QUrl& file, QObject* origin) {
    if (file.isLocalFile()) loadChosenPath(inputId, file.toLocalFile(), origin);
}

// A file that cannot be read stops here, before the workspace is touched. `origin` decides only
// about notices: the load itself goes on when the view is gone.
void WorkspaceModel::loadChosenPath(const QString& inputId, const QString& path, QPointer<QObject> origin) {
    auto chosen = readChosenFile(path, static_cast<qint64>(intake::kChosenFileMaxBytes));
    if (auto* problem = std::get_if<FileNotice>(&chosen)) {
        if (origin) emit notice(problem->message);
        return;
    }
    auto& file = std::get<ChosenFile>(chosen);
    workspace_.loadFile(inputId.toStdString(), file.bytes.toStdString(), file.name.toStdString(),
                        [this, origin](std::exception_ptr failure) {
                            // Not a format problem of the file: say so rather than fail silently.
                            QString reason = QStringLiteral("unknown error");
                            // Rethrowing is how the message is got out of an exception_ptr, which
                            // must not be null. Anything not derived from std::exception keeps
                            // "unknown error".
                            try {
                                std::rethrow_exception(failure);
                            } catch (const std::exception& e) {
                                reason = QString::fromUtf8(e.what());
                            } catch (...) {
                            }
                            if (origin) emit notice(QStringLiteral("Could not read the file: ") + reason);
                        });
}

void WorkspaceModel::chooseEntry(const QString& fieldKey, int entryIndex) {
    for (const auto& field : workspace_.descriptor().fields) {
        if (qstr(field.key) != fieldKey) continue;
        const auto entries = entriesOf(field, workspace_);
        // The index comes from QML, where -1 means no selection, and the list may have become
        // shorter since it was shown.
        if (entryIndex < 0 || entryIndex >= static_cast<int>(entries.size())) return;
        const auto* chosen = workspace_.columnChoices().find(field.key);
        const QString& value = entries[static_cast<size_t>(entryIndex)].value;
        // Re-selecting the shown entry is not a change of mapping and must not drop the result.
        if (chosen && qstr(*chosen) == value) return;
        workspace_.chooseColumn(field.key, value.toStdString());
        return;
    }
}

// Surrounding blanks are dropped, so a text of blanks alone is stored as an empty value.
void WorkspaceModel::chooseText(const QString& fieldKey, const QString& text) {
    workspace_.chooseColumn(fieldKey.toStdString(), text.trimmed().toStdString());
}

void WorkspaceModel::run(bool narrow, QObject* origin) {
    // Checked here as well, so a call from QML does not depend on the button being disabled.
    if (!workspace_.canRun()) return;
    QPointer<QObject> from(origin);
    workspace_.run([this, narrow, from](bool ok) {
        // The page opens only if the run succeeded and the asking view still exists.
        if (ok && narrow && from) emit openResultsPage();
    });
}

void WorkspaceModel::toggleSeverity(const QString& severity) {
    if (auto s = severityFromKey(severity)) workspace_.toggleSeverityFilter(*s);
}

void WorkspaceModel::selectTable(int index) { workspace_.selectTable(index); }

void WorkspaceModel::setSearchQuery(const QString& text) { workspace_.setSearchQuery(text.toStdString()); }

// A result is enough for the report, whose builder may get a null table; saveCsv() needs a shown
// table.
void WorkspaceModel::saveReport(QObject* origin) {
    if (hasResult() && reportTexts_) save(reportTexts_(*workspace_.result(), workspace_.shownTable()), origin);
}

void WorkspaceModel::saveCsv(QObject* origin) {
    if (hasTables() && csvTexts_) save(csvTexts_(*workspace_.result(), workspace_.shownTable()), origin);
}

// The bytes are built before the dialog opens and the callback keeps its own copy, so the file
// holds the state at the time of the click.
void WorkspaceModel::save(const std::optional<SaveRequest>& request, QPointer<QObject> origin) {
    if (!request) return;
    dialogs_->chooseSavePath(request->suggestedName, [this, request, origin](std::optional<QString> path) {
        if (!path) return;
        // Written before `origin` is checked: a closed view loses the notice, not the file. An
        // empty string means success.
        const QString failure = writeFileReplacing(*path, request->bytes);
        if (!origin) return;
        if (failure.isEmpty()) {
            emit notice(request->successMessage);
        } else {
            // Both values go in with one arg() call, so a "%2" within the file name is not taken
            // for a placeholder.
            emit notice(QStringLiteral("Could not save %1: %2").arg(QFileInfo(*path).fileName(), failure));
        }
    });
}

} // namespace corvanel::screens
