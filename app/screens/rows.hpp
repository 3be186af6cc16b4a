// The rows of the screens' lists, one struct each, with the roles QML delegates bind by name.
#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace corvanel::screens {

// One input file's card.
struct InputRow {
    enum class Role { inputId = Qt::UserRole, number, label, loaded, status, buttonText, buttonIcon };
    QString inputId;
    int number = 0;
    QString label;
    bool loaded = false;
    QString status;
    QString buttonText;
    QString buttonIcon;

    const QString& key() const { return inputId; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const InputRow&) const = default;
};

// One field's control: a drop-down of the columns it can be read from.
struct FieldRow {
    enum class Role { fieldKey = Qt::UserRole, controlKey, label, entries, currentIndex };
    QString fieldKey;
    QString controlKey;  // changes when the control must be built anew (its offered columns changed)
    QString label;
    QStringList entries;
    int currentIndex = -1;

    const QString& key() const { return controlKey; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const FieldRow&) const = default;
};

struct MetricRow {
    enum class Role { label = Qt::UserRole, value, tone };
    QString label;
    QString value;
    QString tone;

    const QString& key() const { return label; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const MetricRow&) const = default;
};

// A severity filter chip with its count.
struct ChipRow {
    enum class Role { severity = Qt::UserRole, label, selected };
    QString severity;
    QString label;
    bool selected = false;

    const QString& key() const { return severity; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const ChipRow&) const = default;
};

// A finding, or the heading of a group of findings (when there are many): a heading has a count
// and is expanded or collapsed; the findings of an expanded group follow it with its key.
struct FindingRow {
    enum class Role { severity = Qt::UserRole, title, detail, groupKey, groupCount, groupCountText, expanded };
    QString severity;
    QString title;
    QString detail;
    QString groupKey;    // "" for a finding outside any group
    int groupCount = 0;  // findings of the group, on its heading; 0 on a finding
    QString groupCountText;  // that count as the interface language writes it
    bool expanded = false;

    QString key() const { return {}; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const FindingRow&) const = default;
};

// A row of the shown issue table.
struct IssueRow {
    enum class Role { cells = Qt::UserRole, severity };
    QStringList cells;
    QString severity;  // "" for an untinted row

    QString key() const { return {}; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const IssueRow&) const = default;
};

} // namespace corvanel::screens
