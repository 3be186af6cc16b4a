/*
 * Maps role numbers to the fields of a filter chip or an issue, and to the names QML reads them
 * by; a role missing from either half of a row type's pair would not reach delegates.
 */
#include "review_rows.hpp"

#include "screens/list_model.hpp"

namespace corvanel::screens {

QVariant ReviewChipRow::data(int role) const {
    // Any int may be cast here, as a scoped enum's underlying type is int.
    switch (static_cast<Role>(role)) {
    case Role::chipKey: return chipKey;
    case Role::label: return label;
    case Role::selected: return selected;
    case Role::count: return count;
    }
    // Roles start at Qt::UserRole (256), so Qt::DisplayRole (0) matches no case and yields an
    // invalid QVariant.
    return {};
}

QHash<int, QByteArray> ReviewChipRow::roleNames() {
    return names<Role>({{Role::chipKey, "chipKey"}, {Role::label, "label"}, {Role::selected, "selected"}, {Role::count, "count"}});
}

QVariant ReviewIssueRow::data(int role) const {
    switch (static_cast<Role>(role)) {
    case Role::kind: return kind;
    case Role::text: return text;
    case Role::status: return status;
    case Role::statusText: return statusText;
    case Role::changed: return changed;
    case Role::why: return why;
    case Role::decided: return decided;
    case Role::note: return note;
    case Role::related: return related;
    }
    return {};
}

QHash<int, QByteArray> ReviewIssueRow::roleNames() {
    // Delegates find roles by these strings, so a rename must be made in the QML too.
    return names<Role>({{Role::kind, "kind"}, {Role::text, "text"}, {Role::status, "status"},
                        {Role::statusText, "statusText"}, {Role::changed, "changed"}, {Role::why, "why"},
                        {Role::decided, "decided"}, {Role::note, "note"}, {Role::related, "related"}});
}

} // namespace corvanel::screens
