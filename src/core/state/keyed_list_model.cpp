/*
 * Helpers behind updateRows(): one picks the rows that can stay put during a reorder, the others
 * find and signal changed data. For a row about to be replaced, rowData() must run before the
 * replacement and differingRoles() after it, both with the same roles list. emitChangeRuns() then
 * signals the collected changes together.
 */
#include "core/state/keyed_list_model.h"

namespace tolvex::state {

QList<bool> KeyedListModel::longestIncreasingRun(const QList<qsizetype> &values)
{
    // Patience sorting: tails[k] is the index of the smallest last value of an increasing run of
    // length k + 1; parent links rebuild the run.
    QList<qsizetype> tails;
    QList<qsizetype> parent(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // lower_bound keeps the run strictly increasing. For {2, 0, 1}, 0 replaces 2 in tails, 1
        // extends the run, and the walk back through parent gives {false, true, true}.
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
            [&](qsizetype index, qsizetype value) { return values[index] < value; });
        const qsizetype length = at - tails.begin();
        if (length > 0)
            parent[i] = tails[length - 1];
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> stays(values.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = parent[i])
        stays[i] = true;
    return stays;
}

QList<int> KeyedListModel::sortedRoles() const
{
    // A hash returns its keys in no fixed order; sorting makes the signalled role lists
    // repeatable.
    QList<int> roles = roleNames().keys();
    std::sort(roles.begin(), roles.end());
    return roles;
}

QList<QVariant> KeyedListModel::rowData(int row, const QList<int> &roles) const
{
    QList<QVariant> values;
    values.reserve(roles.size());
    const QModelIndex at = index(row);
    for (int role : roles)
        values.append(data(at, role));
    return values;
}

QList<int> KeyedListModel::differingRoles(
    int row, const QList<int> &roles, const QList<QVariant> &before) const
{
    const QModelIndex at = index(row);
    QList<int> changed;
    for (qsizetype i = 0; i < roles.size(); ++i) {
        if (data(at, roles[i]) != before[i])
            changed.append(roles[i]);
    }
    return changed;
}

void KeyedListModel::emitChangeRuns(const QList<qsizetype> &rows, const QList<QList<int>> &roles)
{
    // Rows must be ascending. Rows 3, 4, 5 and 7 with equal roles give two signals: 3 to 5, then
    // 7.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1 && roles[end] == roles[i])
            ++end;
        emit dataChanged(index(int(rows[i])), index(int(rows[end - 1])), roles[i]);
        i = end;
    }
}

} // namespace tolvex::state
