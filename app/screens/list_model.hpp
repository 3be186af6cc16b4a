// List models over plain row structs. A row type has a role enumeration starting at Qt::UserRole,
// `static roleNames()`, `data(role)`, `key()` (what identifies the row to its delegate; empty when
// rows have no identity beyond their place) and ==. Screens rebuild their rows only when the part
// of the workspace they show changed; update() turns that into the smallest model signal, so
// delegates (and the drop-down or text box inside them) survive unless their row's identity changed.
#pragma once
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace corvanel::screens {

// A row type's role names, for its roleNames().
template <class Role>
QHash<int, QByteArray> names(std::initializer_list<std::pair<Role, const char*>> roles) {
    QHash<int, QByteArray> out;
    for (const auto& [role, name] : roles) out.insert(static_cast<int>(role), name);
    return out;
}

// What QML sees of every list: rows by role name, and their count.
class ListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();
};

template <class Row>
class ListModel final : public ListModelBase {
public:
    using ListModelBase::ListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        return rows_[static_cast<size_t>(index.row())].data(role);
    }
    QHash<int, QByteArray> roleNames() const override { return Row::roleNames(); }

    const std::vector<Row>& rows() const { return rows_; }

    // Replaces the rows: a reset when the keys of the rows both lists have differ, else dataChanged
    // for the rows that changed and an insertion or removal at the end, so a list that only grows or
    // shrinks (a search narrowing the table) keeps the delegates of the rows it keeps.
    void update(std::vector<Row> rows) {
        const size_t common = std::min(rows.size(), rows_.size());
        bool sameKeys = true;
        for (size_t i = 0; sameKeys && i < common; ++i) sameKeys = rows[i].key() == rows_[i].key();
        if (!sameKeys || common == 0) {
            const bool countChanges = rows.size() != rows_.size();
            beginResetModel();
            rows_ = std::move(rows);
            endResetModel();
            if (countChanges) emit countChanged();
            return;
        }
        for (size_t i = 0; i < common; ++i) {
            if (rows[i] == rows_[i]) continue;
            rows_[i] = std::move(rows[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
        if (rows.size() < rows_.size()) {
            beginRemoveRows({}, static_cast<int>(common), static_cast<int>(rows_.size()) - 1);
            rows_.resize(common);
            endRemoveRows();
            emit countChanged();
        } else if (rows.size() > rows_.size()) {
            beginInsertRows({}, static_cast<int>(common), static_cast<int>(rows.size()) - 1);
            for (size_t i = common; i < rows.size(); ++i) rows_.push_back(std::move(rows[i]));
            endInsertRows();
            emit countChanged();
        }
    }

private:
    std::vector<Row> rows_;
};

} // namespace corvanel::screens
