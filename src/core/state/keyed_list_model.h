#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <concepts>
#include <type_traits>

namespace tolvex::state {

/// Texts copied from one another share their characters: equal without reading them. Rows built
/// again from the rows they replace share their keys so. Other keys of one list tend to share
/// their beginnings (the IMEIs of one fleet): read from the end, unequal ones differ soonest.
inline bool sameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    for (qsizetype i = a.size(); i-- > 0;) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

/// Base of list models whose rows carry a key: updateRows() turns the old rows into the new ones
/// by keyed removals, moves and inserts, and dataChanged with exactly the roles whose data
/// changed; never a reset, so views keep each row's own state. Subclasses keep the rows in a
/// QList, implement rowCount/data/roleNames over it and pass it here with a key function.
///
///     void DeviceListModel::setDevices(QList<Device> devices) {
///         updateRows(m_rows, std::move(devices), [](const Device &d) { return d.id; });
///     }
///
/// Large lists are the normal case (a fleet of ten thousand devices refreshed every 30 s): rows
/// are found by key through a hash, the fewest rows move (those off the longest run that keeps
/// its order), contiguous removals, inserts and changes with the same roles are signalled once,
/// and rows that compare equal by value are not read through their roles at all.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /// Keys must be unique within next (a list that may repeat a key makes it unique, for
    /// example with the occurrence number).
    template<class Row, class KeyOf> void updateRows(QList<Row> &rows, QList<Row> next, KeyOf keyOf)
    {
        updateRows(rows, std::move(next), keyOf, RunEdits<Row> {this});
    }

    /// Removes and inserts a list's rows run by run, each run signalled once: every run shifts the
    /// rows after it, which is cheap for the short lists that keep their rows themselves.
    template<class Row> struct RunEdits
    {
        KeyedListModel *model;

        /// gone(i) tells whether the row at i of the rows as they were goes.
        template<class Gone> void removeRuns(QList<Row> &rows, Gone gone) const
        {
            for (qsizetype end = rows.size(); end > 0;) {
                if (!gone(end - 1)) {
                    --end;
                    continue;
                }
                qsizetype begin = end - 1;
                while (begin > 0 && gone(begin - 1))
                    --begin;
                model->beginRemoveRows({}, int(begin), int(end - 1));
                rows.remove(begin, end - begin);
                model->endRemoveRows();
                end = begin;
            }
        }
        /// Rows holds the kept rows in next's order; isNew marks the rows of next to insert.
        void insertRuns(QList<Row> &rows, QList<Row> &next, const QList<bool> &isNew) const
        {
            for (qsizetype i = 0; i < next.size();) {
                if (!isNew[i]) {
                    ++i;
                    continue;
                }
                qsizetype end = i + 1;
                while (end < next.size() && isNew[end])
                    ++end;
                model->beginInsertRows({}, int(i), int(end - 1));
                for (qsizetype j = i; j < end; ++j)
                    rows.insert(j, std::move(next[j]));
                model->endInsertRows();
                i = end;
            }
        }
    };

    /// updateRows with the removals and inserts of edits (see RunEdits for what it does).
    template<class Row, class KeyOf, class Edits>
    void updateRows(QList<Row> &rows, QList<Row> next, KeyOf keyOf, const Edits &edits)
    {
        QList<bool> gone;
        if (!keptInOrder(rows, next, keyOf, gone)) {
            using Key = std::decay_t<decltype(keyOf(next.front()))>;
            QHash<Key, qsizetype> target;
            target.reserve(next.size());
            for (qsizetype i = 0; i < next.size(); ++i)
                target.insert(keyOf(next[i]), i);
            gone.resize(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i)
                gone[i] = !target.contains(keyOf(rows[i]));
            edits.removeRuns(rows, [&](qsizetype i) { return gone[i]; });
            reorderKept(rows, keyOf, target);
        } else {
            edits.removeRuns(rows, [&](qsizetype i) { return gone[i]; });
        }

        // Rows now hold the kept keys in next's order: those of next not among them are new.
        QList<bool> isNew(next.size(), false);
        qsizetype inserted = 0;
        for (qsizetype i = 0, kept = 0; i < next.size(); ++i) {
            if (kept < rows.size() && sameKey(keyOf(rows[kept]), keyOf(next[i])))
                ++kept;
            else
                isNew[i] = true, ++inserted;
        }
        if (inserted > 0)
            edits.insertRuns(rows, next, isNew);

        QList<qsizetype> changedRows;
        const QList<int> roles = sortedRoles();
        QList<QList<int>> changedRoles;
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (isNew[i] || sameValue(rows[i], next[i]))
                continue;
            const QList<QVariant> before = rowData(int(i), roles);
            rows[i] = std::move(next[i]);
            QList<int> changed = differingRoles(int(i), roles, before);
            if (!changed.isEmpty()) {
                changedRows.append(i);
                changedRoles.append(std::move(changed));
            }
        }
        emitChangeRuns(changedRows, changedRoles);
    }

private:
    /// The common updates (a filter change, a refresh) keep the order of the rows and only remove
    /// rows or only add them: one walk over both lists finds that without hashing a key. True,
    /// with the rows to remove marked in gone, when the rows that stay are in next's order and
    /// either next is among the rows or the rows among next.
    template<class Row, class KeyOf>
    static bool keptInOrder(const QList<Row> &rows, const QList<Row> &next, KeyOf keyOf, QList<bool> &gone)
    {
        // Keys are unique in either list, so a greedy walk that matches every key of the shorter
        // list has found the only match of each.
        const bool removing = next.size() <= rows.size();
        const QList<Row> &longer = removing ? rows : next;
        const QList<Row> &shorter = removing ? next : rows;
        QList<bool> unmatched(longer.size(), true);
        qsizetype matched = 0;
        for (qsizetype i = 0; i < longer.size() && matched < shorter.size(); ++i) {
            if (sameKey(keyOf(longer[i]), keyOf(shorter[matched]))) {
                unmatched[i] = false;
                ++matched;
            }
        }
        if (matched < shorter.size())
            return false;
        gone = removing ? std::move(unmatched) : QList<bool>(rows.size(), false);
        return true;
    }

    template<class Key> static bool sameKey(const Key &a, const Key &b)
    {
        if constexpr (std::same_as<Key, QString>)
            return sameText(a, b);
        else
            return a == b;
    }

    template<class Row> static bool sameValue(const Row &a, const Row &b)
    {
        if constexpr (std::equality_comparable<Row>)
            return a == b;
        else
            return false;
    }

    /// Puts the kept rows into next's order, moving only the rows off a longest increasing run of
    /// their target positions.
    template<class Row, class KeyOf, class Key>
    void reorderKept(QList<Row> &rows, KeyOf keyOf, const QHash<Key, qsizetype> &target)
    {
        const qsizetype n = rows.size();
        QList<qsizetype> rank(n);
        bool ordered = true;
        for (qsizetype i = 0; i < n; ++i) {
            rank[i] = target.value(keyOf(rows[i]));
            ordered = ordered && (i == 0 || rank[i - 1] < rank[i]);
        }
        if (ordered)
            return;
        const QList<bool> stays = longestIncreasingRun(rank);
        // The kept keys in next's order, and where each is now.
        QList<qsizetype> byTarget(n);
        for (qsizetype i = 0; i < n; ++i)
            byTarget[i] = i;
        std::sort(
            byTarget.begin(), byTarget.end(), [&](qsizetype a, qsizetype b) { return rank[a] < rank[b]; });
        QList<Key> keys(n);
        QHash<Key, qsizetype> position;
        position.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            keys[i] = keyOf(rows[i]);
            position.insert(keys[i], i);
        }
        QList<Key> order(n);
        QList<bool> orderStays(n);
        for (qsizetype j = 0; j < n; ++j) {
            order[j] = keys[byTarget[j]];
            orderStays[j] = stays[byTarget[j]];
        }
        for (qsizetype j = 0; j < n; ++j) {
            if (orderStays[j])
                continue;
            const qsizetype from = position.value(order[j]);
            const qsizetype after = j == 0 ? -1 : position.value(order[j - 1]);
            const qsizetype to = from > after ? after + 1 : after;
            if (from == to)
                continue;
            beginMoveRows({}, int(from), int(from), {}, int(after + 1));
            rows.move(from, to);
            keys.move(from, to);
            endMoveRows();
            for (qsizetype k = std::min(from, to); k <= std::max(from, to); ++k)
                position[keys[k]] = k;
        }
    }

    static QList<bool> longestIncreasingRun(const QList<qsizetype> &values);
    QList<int> sortedRoles() const;
    QList<QVariant> rowData(int row, const QList<int> &roles) const;
    QList<int> differingRoles(int row, const QList<int> &roles, const QList<QVariant> &before) const;
    /// One dataChanged per run of adjacent rows with the same changed roles.
    void emitChangeRuns(const QList<qsizetype> &rows, const QList<QList<int>> &roles);
};

} // namespace tolvex::state
