/*
 * Turns each row struct into the role numbers and names a QML view reads it by. The struct's Role
 * enum ties the two halves together: roleNames() pairs its values with names, and data() switches
 * on the same values to return the fields. A new role therefore has to be added to the enum and to
 * both functions.
 */
#include "rows.hpp"

#include "list_model.hpp"

namespace corvanel::screens {

QVariant InputRow::data(int role) const {
    // Qt also asks for roles of its own, such as Qt::DisplayRole, which lie below Qt::UserRole;
    // they match no case and get an invalid QVariant.
    switch (static_cast<Role>(role)) {
    case Role::inputId: return inputId;
    case Role::number: return number;
    case Role::label: return label;
    case Role::loaded: return loaded;
    case Role::status: return status;
    case Role::buttonText: return buttonText;
    case Role::buttonIcon: return buttonIcon;
    }
    return {};
}

// Delegates find these names only at run time, so renaming one here breaks its bindings without a
// compile error.
QHash<int, QByteArray> InputRow::roleNames() {
    return names<Role>({{Role::inputId, "inputId"}, {Role::number, "number"}, {Role::label, "label"},
                        {Role::loaded, "loaded"}, {Role::status, "status"}, {Role::buttonText, "buttonText"},
                        {Role::buttonIcon, "buttonIcon"}});
}

// Role numbers mean something only within their own struct: label is Qt::UserRole + 2 here but
// Qt::UserRole itself in MetricRow.
QVariant FieldRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::fieldKey: return fieldKey;
    case Role::controlKey: return controlKey;
    case Role::label: return label;
    case Role::entries: return entries;
    case Role::currentIndex: return currentIndex;
    }
    return {};
}

QHash<int, QByteArray> FieldRow::roleNames() {
    return names<Role>({{Role::fieldKey, "fieldKey"}, {Role::controlKey, "controlKey"}, {Role::label, "label"},
                        {Role::entries, "entries"}, {Role::currentIndex, "currentIndex"}});
}

QVariant MetricRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::label: return label;
    case Role::value: return value;
    case Role::tone: return tone;
    }
    return {};
}

QHash<int, QByteArray> MetricRow::roleNames() {
    return names<Role>({{Role::label, "label"}, {Role::value, "value"}, {Role::tone, "tone"}});
}

QVariant ChipRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::severity: return severity;
    case Role::label: return label;
    case Role::selected: return selected;
    }
    return {};
}

QHash<int, QByteArray> ChipRow::roleNames() {
    return names<Role>({{Role::severity, "severity"}, {Role::label, "label"}, {Role::selected, "selected"}});
}

QVariant FindingRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::severity: return severity;
    case Role::title: return title;
    case Role::detail: return detail;
    case Role::groupKey: return groupKey;
    case Role::groupCount: return groupCount;
    case Role::groupCountText: return groupCountText;
    case Role::expanded: return expanded;
    }
    return {};
}

QHash<int, QByteArray> FindingRow::roleNames() {
    return names<Role>({{Role::severity, "severity"}, {Role::title, "title"}, {Role::detail, "detail"},
                        {Role::groupKey, "groupKey"}, {Role::groupCount, "groupCount"},
                        {Role::groupCountText, "groupCountText"}, {Role::expanded, "expanded"}});
}

// A row's cells travel as one string list under a single role, so tables with different columns
// need no change to the roles.
QVariant IssueRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::cells: return cells;
    case Role::severity: return severity;
    }
    return {};
}

QHash<int, QByteArray> IssueRow::roleNames() {
    return names<Role>({{Role::cells, "cells"}, {Role::severity, "severity"}});
}

} // namespace corvanel::screens
