#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace tolvex {

/// Base of the table models behind a SortableHeaderView: it keeps the sort column and direction
/// and the header's per-column facts; a subclass keeps the rows, answers headerData() with the
/// heading text and puts its rows in order in sortRows().
///
/// The sort follows the usual table convention: a newly chosen column sorts ascending, the same
/// column again reverses the direction. Without a sort column the rows stay in the order they
/// were given.
///
///     SortableHeaderView { syncView: table; sortModel: table.model }
///     TableView { id: table; model: tasksModel }   // tasksModel derives from SortableTableModel
class SortableTableModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A table model's base")
    /// The column the rows are sorted by, -1 for none.
    Q_PROPERTY(int sortColumn READ sortColumn NOTIFY sortChanged)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged)

public:
    using QAbstractTableModel::QAbstractTableModel;

    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    /// Sorts by column as a tap on its heading does; a column that cannot be sorted changes nothing.
    Q_INVOKABLE void sortBy(int column);
    Q_INVOKABLE virtual bool isSortable(int column) const = 0;
    /// How the column's heading and cells are aligned (Qt::AlignLeft, Qt::AlignRight, ...).
    Q_INVOKABLE virtual int columnAlignment(int column) const
    {
        Q_UNUSED(column);
        return Qt::AlignLeft;
    }

signals:
    void sortChanged();

protected:
    /// Puts rows in the current order: the given order without a sort column, else sorted by the
    /// column, stably, reversed when descending.
    template<class Row, class Less>
    void orderRows(QList<Row> &rows, const QList<Row> &given, Less lessByColumn) const
    {
        rows = given;
        if (m_sortColumn < 0)
            return;
        if (m_sortAscending)
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const Row &a, const Row &b) { return lessByColumn(m_sortColumn, a, b); });
        else
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const Row &a, const Row &b) { return lessByColumn(m_sortColumn, b, a); });
    }

    /// Replaces rows with next (both keyed by keyOf, keys unique) without a reset: rows whose key
    /// is gone are removed, new ones inserted at the end, the order is then set by one layout
    /// change, and the cells of the rows that stayed are reported changed. A view keeps the
    /// delegates (and their open menus) of the rows that stay.
    template<class Row, class KeyOf>
    void replaceRows(QList<Row> &rows, QList<Row> next, KeyOf keyOf)
    {
        using Key = std::decay_t<decltype(keyOf(next.front()))>;
        QHash<Key, qsizetype> wanted;
        for (qsizetype i = 0; i < next.size(); ++i)
            wanted.insert(keyOf(next[i]), i);
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            if (wanted.contains(keyOf(rows[i])))
                continue;
            beginRemoveRows({}, int(i), int(i));
            rows.removeAt(i);
            endRemoveRows();
        }
        QHash<Key, qsizetype> present;
        for (qsizetype i = 0; i < rows.size(); ++i)
            present.insert(keyOf(rows[i]), i);
        QList<Row> added;
        for (const Row &row : next)
            if (!present.contains(keyOf(row)))
                added.append(row);
        if (!added.isEmpty()) {
            beginInsertRows({}, int(rows.size()), int(rows.size() + added.size() - 1));
            rows.append(added);
            endInsertRows();
        }
        const int stayed = int(present.size());
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QList<Key> oldKeys;
        for (const QModelIndex &index : before)
            oldKeys.append(keyOf(rows[index.row()]));
        rows = std::move(next);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after.append(index(int(wanted.value(oldKeys[i])), before[i].column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        if (stayed > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(int(rows.size()) - 1, columnCount() - 1));
    }

    /// Called when the sort column or direction changed: the subclass orders its rows again.
    virtual void sortRows() = 0;

private:
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

} // namespace tolvex
