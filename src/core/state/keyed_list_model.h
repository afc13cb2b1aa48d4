#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace tolvex::state {

/// Base of list models whose rows carry a key: updateRows() turns the old rows into the new ones
/// by keyed removals, moves and inserts, and dataChanged with exactly the roles whose data
/// changed; never a reset, so views keep each row's own state. Subclasses keep the rows in a
/// QList, implement rowCount/data/roleNames over it and pass it here with a key function.
///
///     void DeviceListModel::setDevices(QList<Device> devices) {
///         updateRows(m_rows, std::move(devices), [](const Device &d) { return d.id; });
///     }
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /// Keys must be unique within next.
    template<class Row, class KeyOf>
    void updateRows(QList<Row> &rows, QList<Row> next, KeyOf keyOf)
    {
        using Key = std::decay_t<decltype(keyOf(next.front()))>;
        QSet<Key> wanted;
        for (const Row &row : next)
            wanted.insert(keyOf(row));
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (wanted.contains(keyOf(rows[i])))
                continue;
            beginRemoveRows({}, int(i), int(i));
            rows.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const Key key = keyOf(next[i]);
            qsizetype from = i;
            while (from < rows.size() && !(keyOf(rows[from]) == key))
                ++from;
            if (from == rows.size()) {
                beginInsertRows({}, int(i), int(i));
                rows.insert(i, std::move(next[i]));
                endInsertRows();
                continue;
            }
            if (from != i) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                rows.move(from, i);
                endMoveRows();
            }
            const QList<QVariant> before = rowData(int(i));
            rows[i] = std::move(next[i]);
            emitChangedRoles(int(i), before);
        }
    }

private:
    QList<QVariant> rowData(int row) const;
    void emitChangedRoles(int row, const QList<QVariant> &before);
};

} // namespace tolvex::state
