// Rows of the Review page's small lists: filter chips and the current vendor's issues.
#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace corvanel::screens {

struct ReviewChipRow {
    enum class Role { chipKey = Qt::UserRole, label, selected, count };
    QString chipKey;
    QString label;
    bool selected = false;
    QString count;  // flagged vendors with this value, as shown ("1,024")

    const QString& key() const { return chipKey; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const ReviewChipRow&) const = default;
};

// One issue of the current vendor, in full, with why it was raised and the vendors it relates to.
struct ReviewIssueRow {
    enum class Role { kind = Qt::UserRole, text, status, statusText, changed, why, decided, note, related };
    QString kind;        // kind label
    QString text;        // the issue's whole text
    QString status;      // "open", "confirmed", "not-an-issue"
    QString statusText;
    bool changed = false;
    QString why;
    QString decided;     // who decided what and when ("" when never decided)
    QString note;
    QVariantList related;  // {row: table row, label: vendor label}

    QString key() const { return {}; }
    QVariant data(int role) const;
    static QHash<int, QByteArray> roleNames();
    bool operator==(const ReviewIssueRow&) const = default;
};

} // namespace corvanel::screens
