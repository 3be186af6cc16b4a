/*
 * Serves rows of named values to QML: a role's number is its offset from Qt::UserRole in the role
 * list, and its name looks the value up in the row's map.
 */
#include "row_list_model.hpp"

namespace corvanel::screens {

RowListModel::RowListModel(QByteArrayList roles, QByteArray keyRole, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)), keyRole_(std::move(keyRole)) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int r = role - Qt::UserRole;
    if (r < 0 || r >= roles_.size()) return {};
    return rows_[static_cast<size_t>(index.row())].value(QString::fromLatin1(roles_[r]));
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + i, roles_[i]);
    return names;
}

void RowListModel::update(std::vector<QVariantMap> rows) {
    const QString key = QString::fromLatin1(keyRole_);
    // Keys are compared position by position, so the same rows in another order (a, b to b, a)
    // count as different and reset the model.
    bool sameKeys = rows.size() == rows_.size();
    for (size_t i = 0; sameKeys && i < rows.size(); ++i) sameKeys = rows[i].value(key) == rows_[i].value(key);
    if (!sameKeys) {
        const bool countChanges = rows.size() != rows_.size();
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        // Follows the swap, since count() reads the new rows' size.
        if (countChanges) emit countChanged();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        // Stored before dataChanged goes out, because views answer that signal by reading data()
        // again.
        rows_[i] = std::move(rows[i]);
        const QModelIndex at = index(static_cast<int>(i));
        emit dataChanged(at, at);
    }
}

} // namespace corvanel::screens
