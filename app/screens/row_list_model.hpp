// A list model over rows of named values. Screens rebuild their rows from the workspace on every
// change; update() turns that into the smallest model signal, so delegates (and the drop-down or
// text box inside them) survive unless their row's identity changed.
#pragma once
#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantMap>

#include <vector>

namespace corvanel::screens {

class RowListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `keyRole` names the role whose value identifies a row; a row whose key changes is rebuilt.
    RowListModel(QByteArrayList roles, QByteArray keyRole, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const QVariantMap& row(int i) const { return rows_[static_cast<size_t>(i)]; }
    // Replaces the rows: a reset when the keys differ, else dataChanged for the rows that changed.
    void update(std::vector<QVariantMap> rows);

signals:
    void countChanged();

private:
    QByteArrayList roles_;
    QByteArray keyRole_;
    std::vector<QVariantMap> rows_;
};

} // namespace corvanel::screens
