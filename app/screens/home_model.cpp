/*
 * Presents the audit workspace to QML as input cards, column drop-downs, run state and texts. User
 * actions go to the workspace, whose change notifications come back through update(), which
 * rebuilds the affected lists and emits signals. The lists are therefore derived state, and the
 * workspace holds the tables and choices. File dialogs, file loading and runs answer through
 * callbacks, which check that the model, and where needed the asking screen, still exists.
 */
#include "home_model.hpp"

#include "display_text.hpp"
#include "file_io.hpp"
#include "intake/file_intake.hpp"
#include "l10n/display_texts.hpp"

#include <QJSEngine>

#include <algorithm>

namespace corvanel::screens {
namespace {

// Turns null by itself when the model is destroyed, so create() cannot hand out a dangling
// pointer.
QPointer<HomeModel> g_instance;

struct Entry {
    QString value;
    QString text;
};

// A drop-down of a file with millions of columns would cost gigabytes and help nobody.
constexpr size_t kMaxOfferedColumns = 500;

// The order is a contract: rebuildFields() shows these entries and chooseEntry() calls this again
// to turn an index back into a value. For an optional field, index 0 is "(none)" with an empty
// value and the columns start at 1.
std::vector<Entry> entriesOf(const FieldSpec& field, const AuditWorkspace& workspace) {
    std::vector<Entry> entries;
    if (field.optional) entries.push_back({QString(), QStringLiteral("(none)")});
    const auto* table = workspace.tables().find(field.input);
    if (!table || !*table) return entries;
    const auto& t = **table;
    auto offer = [&](size_t i) {
        // The header list may be shorter than the column list; a missing or empty header falls
        // back to the column's own name.
        const std::string_view header = i < t.headers.size() ? t.headers[i] : std::string_view();
        entries.push_back({qstr(t.columns[i]), qstr(header.empty() ? t.columns[i] : header)});
    };
    const size_t offered = std::min(t.columns.size(), kMaxOfferedColumns);
    for (size_t i = 0; i < offered; ++i) offer(i);
    // A column chosen further right (by the automatic mapping) is offered too, so it shows.
    if (const auto* chosen = workspace.columnChoices().find(field.key); chosen && !chosen->empty()) {
        // With 800 columns, a chosen column at index 640 is appended after the first 500, while
        // one at 30 is already listed. A negative index adds nothing.
        const ptrdiff_t at = t.columnIndex(*chosen);
        if (at >= static_cast<ptrdiff_t>(offered)) offer(static_cast<size_t>(at));
    }
    return entries;
}

QString fileSummary(const intake::DataTable& table) {
    QString line = qstr(table.fileName);
    if (table.sheetName) line += QStringLiteral(" · ") + qstr(*table.sheetName);
    const auto& language = shownLanguage();
    return line + QStringLiteral(" · ") + qstr(language.text("{n} rows", {{"n", language.numbers().count(table.rowCount())}}));
}

} // namespace

HomeModel::HomeModel(AuditWorkspace& workspace, std::shared_ptr<FileDialogs> dialogs, QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      dialogs_(std::move(dialogs)),
      inputs_(new ListModel<InputRow>(this)),
      fields_(new ListModel<FieldRow>(this)) {
    // The callback holds a bare `this`, so the destructor must unsubscribe, and the workspace must
    // outlive the model. The lists are then filled once by hand to show the state that already
    // exists.
    subscription_ = workspace_.subscribe([this](Changes changes) { update(changes); });
    rebuildInputs();
    rebuildFields();
}

HomeModel::~HomeModel() { workspace_.unsubscribe(subscription_); }

void HomeModel::setInstance(HomeModel* model) { g_instance = model; }

HomeModel* HomeModel::create(QQmlEngine*, QJSEngine*) {
    // Without this the QML engine could take ownership and delete a model that belongs to C++.
    // setInstance() must have run before QML first asks for the singleton.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

// New tables change both lists, a new choice only the fields. The lists are rebuilt before
// runStateChanged goes out, so its handlers already see the new rows.
void HomeModel::update(Changes changes) {
    if (changes.has(Change::tables)) rebuildInputs();
    if (changes.hasAny(Change::tables | Change::choices)) rebuildFields();
    if (changes.hasAny(Change::tables | Change::busy)) emit runStateChanged();
    if (changes.has(Change::error)) emit errorChanged();
    if (changes.has(Change::progress)) emit progressChanged();
}

// Call it after the language has switched: the rows store finished texts, so they have to be built
// again, while the plain properties only need their signals.
void HomeModel::refresh() {
    rebuildInputs();
    rebuildFields();
    emit runStateChanged();
    emit errorChanged();
    emit progressChanged();
    emit textsChanged();
}

QString HomeModel::error() const { return workspace_.error() ? qstr(*workspace_.error()) : QString(); }

QString HomeModel::progressPhase() const {
    // The check comes first because progress() is an optional, empty when there is nothing to
    // report.
    return progressKnown() ? translated(workspace_.progress()->phase) : QString();
}

QString HomeModel::tagline() const { return translated(workspace_.descriptor().tagline); }
QString HomeModel::description() const { return translated(workspace_.descriptor().description); }
QString HomeModel::runLabel() const { return translated(workspace_.descriptor().runLabel); }

void HomeModel::rebuildInputs() {
    std::vector<InputRow> rows;
    int number = 0;
    for (const auto& input : workspace_.descriptor().inputs) {
        ++number;
        const auto* table = workspace_.tables().find(input.id);
        // Both a missing entry and an empty pointer count as not loaded.
        const bool loaded = table && *table;
        QString label = translated(input.label);
        if (input.optional) label += QLatin1Char(' ') + translated(l10n::text::kOptional);
        rows.push_back({
            .inputId = qstr(input.id),
            .number = number,
            .label = label,
            .loaded = loaded,
            .status = loaded ? fileSummary(**table) : translated(input.hint),
            .buttonText = translated(loaded ? l10n::text::kReplaceFile : l10n::text::kChooseFile),
            .buttonIcon = loaded ? QStringLiteral("swap_horiz") : QStringLiteral("upload_file"),
        });
    }
    inputs_->update(std::move(rows));
}

void HomeModel::rebuildFields() {
    // Visibility follows from the number of field rows, so it has to be read before the update to
    // tell whether it changed.
    const bool cardWasVisible = columnCardVisible();
    std::vector<FieldRow> rows;
    const auto& tables = workspace_.tables();
    for (const auto& field : workspace_.descriptor().fields) {
        const auto* table = tables.find(field.input);
        if (!table || !*table) continue;
        const auto entries = entriesOf(field, workspace_);
        const auto* chosen = workspace_.columnChoices().find(field.key);
        const QString value = chosen ? qstr(*chosen) : QString();
        QStringList texts;
        // A choice that is missing or matches no entry shows the first one; -1 means there is
        // nothing to offer.
        int current = entries.empty() ? -1 : 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            texts << entries[i].text;
            if (entries[i].value == value) current = static_cast<int>(i);
        }
        // Rebuilt from scratch when the columns it offers change.
        QStringList keys;
        // An optional field "tax" over the columns id, name and tax gets "tax-3||id|name|tax", the
        // empty part being "(none)". The selection is not part of the key, so choosing another
        // listed column leaves it as it is.
        for (const auto& e : entries) keys << e.value;
        const QString controlKey = qstr(field.key) + QLatin1Char('-') + QString::number((*table)->columns.size()) +
                                   QLatin1Char('|') + keys.join(QLatin1Char('|'));
        rows.push_back({
            .fieldKey = qstr(field.key),
            .controlKey = controlKey,
            .label = translated(field.label),
            .entries = texts,
            .currentIndex = current,
        });
    }
    fields_->update(std::move(rows));
    if (columnCardVisible() != cardWasVisible) emit columnCardVisibleChanged();
}

void HomeModel::loadSample() { workspace_.loadSample(); }
void HomeModel::startOver() { workspace_.startOver(); }

void HomeModel::chooseFile(const QString& inputId, QObject* origin) {
    // The dialog answers later, when the screen or the model may be gone. Without the model the
    // answer is dropped; without the screen the file still loads, but no notice is shown.
    QPointer<QObject> from(origin);
    QPointer<HomeModel> self(this);
    dialogs_->chooseTableFile([self, inputId, from](std::optional<QString> path) {
        if (self && path) self->loadChosenPath(inputId, *path, from);
    });
}

void HomeModel::loadFileAt(const QString& inputId, const QUrl& file, QObject* origin) {
    if (file.isLocalFile()) loadChosenPath(inputId, file.toLocalFile(), origin);
}

void HomeModel::loadChosenPath(const QString& inputId, const QString& path, QPointer<QObject> origin) {
    // The file is read before this method returns. A failure here leaves the workspace untouched,
    // so a table loaded earlier stays.
    auto chosen = readChosenFile(path, static_cast<qint64>(intake::kChosenFileMaxBytes));
    if (auto* problem = std::get_if<FileNotice>(&chosen)) {
        if (origin) emit notice(problem->message);
        return;
    }
    auto& file = std::get<ChosenFile>(chosen);
    QPointer<HomeModel> self(this);
    workspace_.loadFile(inputId.toStdString(), file.bytes.toStdString(), file.name.toStdString(),
                        [self, origin](std::exception_ptr failure) {
                            // Not a format problem of the file: say so rather than fail silently.
                            QString reason = QStringLiteral("unknown error");
                            // An exception_ptr can be examined only by rethrowing it; anything not
                            // derived from std::exception keeps "unknown error".
                            try {
                                std::rethrow_exception(failure);
                            } catch (const std::exception& e) {
                                reason = QString::fromUtf8(e.what());
                            } catch (...) {
                            }
                            if (self && origin) emit self->notice(QStringLiteral("Could not read the file: ") + reason);
                        });
}

void HomeModel::chooseEntry(const QString& fieldKey, int entryIndex) {
    for (const auto& field : workspace_.descriptor().fields) {
        if (qstr(field.key) != fieldKey) continue;
        const auto entries = entriesOf(field, workspace_);
        // An index outside the entries, -1 included, is ignored.
        if (entryIndex < 0 || entryIndex >= static_cast<int>(entries.size())) return;
        const auto* chosen = workspace_.columnChoices().find(field.key);
        const QString& value = entries[static_cast<size_t>(entryIndex)].value;
        // Re-selecting the shown entry is not a change of mapping and must not drop the result.
        if (chosen && qstr(*chosen) == value) return;
        // An empty value, from "(none)", is passed on like a column name. The lists are not
        // touched here; they follow when the workspace reports the change.
        workspace_.chooseColumn(field.key, value.toStdString());
        return;
    }
}

void HomeModel::run(bool narrow, QObject* origin) {
    if (!workspace_.canRun()) return;
    QPointer<QObject> from(origin);
    QPointer<HomeModel> self(this);
    // `narrow` is kept from the moment of the call, so resizing the window during the run does not
    // alter the outcome. The results page is requested only if the screen that started the run
    // still exists.
    workspace_.run([self, narrow, from](bool ok) {
        if (self && ok && narrow && from) emit self->openResultsPage();
    });
}

} // namespace corvanel::screens
