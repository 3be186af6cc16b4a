/*
 * Translates column options into choices stored in the workspace, and reports those choices back.
 * The two apply functions split each assignment at its first '=', resolve the value with
 * columnNamed and hand the resulting key to chooseColumn. mappingLine and unmappedFields later
 * read columnChoices, where a missing or empty choice means not mapped. They see the effect of the
 * options only when called after the apply functions.
 */
#include "column_options.hpp"

#include "usage.hpp"

#include "audit/staff_columns.hpp"

#include <algorithm>

namespace corvanel::cli {
namespace {

// The pointer leads into the workspace's descriptor and is null for an unknown key.
const FieldSpec* fieldOf(const AuditWorkspace& workspace, std::string_view key) {
    for (const auto& f : workspace.descriptor().fields)
        if (f.key == key) return &f;
    return nullptr;
}

// Null when the field's input has no table loaded; callers must test it.
const intake::DataTable* tableOf(const AuditWorkspace& workspace, const FieldSpec& field) {
    const auto* table = workspace.tables().find(field.input);
    return table ? table->get() : nullptr;
}

// The column key that `value` names: a key first, else the first column whose header is exactly it.
std::optional<std::string> columnNamed(const intake::DataTable& table, std::string_view value) {
    // Keys win over headers: if "B" is the key of one column and the header of another, "B" means
    // the first. Among equal headers the leftmost column is taken.
    if (table.columnIndex(value) >= 0) return std::string(value);
    for (size_t c = 0; c < table.columnCount(); ++c)
        if (table.headers[c] == value) return std::string(table.columns[c]);
    return std::nullopt;
}

} // namespace

std::string fieldNames() {
    std::string out;
    for (const auto& f : toolDescriptor().fields) out += (out.empty() ? "" : ", ") + f.key;
    return out;
}

std::string columnList(const intake::DataTable& table) {
    // A very wide file must not turn one message into megabytes.
    constexpr size_t kListed = 40;
    std::string out;
    for (size_t c = 0; c < table.columnCount(); ++c) {
        // With 100 columns the first 40 are listed, followed by "… and 60 more"; exactly 40 are
        // listed without this ending.
        if (c == kListed) return out + ", … and " + std::to_string(table.columnCount() - kListed) + " more";
        if (c > 0) out += ", ";
        out += table.columns[c];
        if (!table.headers[c].empty()) out += " (" + std::string(table.headers[c]) + ")";
    }
    return out;
}

void applyColumnOptions(AuditWorkspace& workspace, const std::vector<std::string>& assignments,
                        const OrderedMap<std::string>& inputLabels) {
    // Assignments take effect one by one, so those before a faulty one are already applied when it
    // throws.
    for (const auto& assignment : assignments) {
        // The first '=' splits, so a header may hold one itself: "name=a=b" gives the field name
        // and the value "a=b".
        const auto eq = assignment.find('=');
        const std::string key = assignment.substr(0, eq);
        // Without '=' the position is npos, and npos + 1 wraps to 0, which would make the whole
        // text the value.
        const std::string value = eq == std::string::npos ? "" : assignment.substr(eq + 1);
        const FieldSpec* field = fieldOf(workspace, key);
        if (!field || eq == std::string::npos)
            throw UsageError{"--column expects FIELD=KEY with FIELD one of " + fieldNames(), "audit"};
        // Stands before the table lookup, so a field can be unmapped even when its input is not
        // loaded.
        if (value.empty()) {
            workspace.chooseColumn(key, "");
            continue;
        }
        const intake::DataTable* table = tableOf(workspace, *field);
        // Without a table no column can match, and the message then shows "(none)" as the columns.
        const auto column = table ? columnNamed(*table, value) : std::nullopt;
        if (!column) {
            const auto* label = inputLabels.find(field->input);
            throw UsageError{"--column " + assignment + ": no column '" + value + "' in " +
                                 (label ? *label : field->input) + "; its columns are " +
                                 (table ? columnList(*table) : std::string("(none)")),
                             "audit"};
        }
        workspace.chooseColumn(key, *column);
    }
}

void applyStaffColumnOptions(AuditWorkspace& workspace, const std::vector<std::string>& assignments,
                             const OrderedMap<std::string>& inputLabels) {
    const auto* staff = workspace.tables().find("staff");
    const intake::DataTable* table = staff ? staff->get() : nullptr;
    for (const auto& assignment : assignments) {
        const auto eq = assignment.find('=');
        const std::string field = assignment.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : assignment.substr(eq + 1);
        const auto& fields = audit::kStaffFields;
        if (eq == std::string::npos || std::find(fields.begin(), fields.end(), field) == fields.end())
            throw UsageError{"--staff-column expects FIELD=KEY with FIELD one of bank, phone, address", "audit"};
        // Tested before the empty value, unlike in applyColumnOptions: here even clearing a field
        // needs the employee list.
        if (!table) throw UsageError{"--staff-column needs --staff FILE or --sample", "audit"};
        if (value.empty()) {
            // staffChoiceKey makes the key under which the workspace keeps the choice for this
            // field of the list.
            workspace.chooseColumn(audit::staffChoiceKey(field), "");
            continue;
        }
        const auto column = columnNamed(*table, value);
        if (!column) {
            const auto* label = inputLabels.find("staff");
            throw UsageError{"--staff-column " + assignment + ": no column '" + value + "' in " +
                                 (label ? *label : std::string("the staff sample")) + "; its columns are " + columnList(*table),
                             "audit"};
        }
        workspace.chooseColumn(audit::staffChoiceKey(field), *column);
    }
}

std::string mappingLine(const AuditWorkspace& workspace) {
    std::string out;
    for (const auto& field : workspace.descriptor().fields) {
        if (!out.empty()) out += ", ";
        const auto* chosen = workspace.columnChoices().find(field.key);
        const intake::DataTable* table = tableOf(workspace, field);
        // The choice is checked against the table again: one that names no column of it gives -1
        // and is shown as not mapped, like an empty choice.
        const ptrdiff_t c = chosen && table && !chosen->empty() ? table->columnIndex(*chosen) : -1;
        if (c < 0) {
            out += field.key + ": not mapped";
            continue;
        }
        const std::string header(table->headers[static_cast<size_t>(c)]);
        out += field.key + " <- " + (header.empty() ? *chosen : header);
    }
    return out;
}

std::vector<std::string> unmappedFields(const AuditWorkspace& workspace, const std::vector<std::string>& required) {
    std::vector<std::string> missing;
    for (const auto& key : required) {
        const FieldSpec* field = fieldOf(workspace, key);
        // A misspelt name is a usage error rather than a missing field, so it cannot be taken for
        // a gap in the data.
        if (!field) throw UsageError{"--require: '" + key + "' is not a field; fields are " + fieldNames(), "audit"};
        const auto* chosen = workspace.columnChoices().find(key);
        const intake::DataTable* table = tableOf(workspace, *field);
        // The same test as in mappingLine, so both agree on what is mapped. A key listed twice in
        // required is also returned twice.
        if (!chosen || chosen->empty() || !table || table->columnIndex(*chosen) < 0) missing.push_back(key);
    }
    return missing;
}

} // namespace corvanel::cli
