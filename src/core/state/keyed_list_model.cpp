#include "core/state/keyed_list_model.h"

#include <algorithm>

namespace tolvex::state {

namespace {
QList<int> sortedRoles(const QHash<int, QByteArray> &names)
{
    QList<int> roles = names.keys();
    std::sort(roles.begin(), roles.end());
    return roles;
}
} // namespace

QList<QVariant> KeyedListModel::rowData(int row) const
{
    QList<QVariant> values;
    const QModelIndex at = index(row);
    for (int role : sortedRoles(roleNames()))
        values.append(data(at, role));
    return values;
}

void KeyedListModel::emitChangedRoles(int row, const QList<QVariant> &before)
{
    const QList<int> roles = sortedRoles(roleNames());
    const QModelIndex at = index(row);
    QList<int> changed;
    for (qsizetype i = 0; i < roles.size(); ++i) {
        if (data(at, roles[i]) != before[i])
            changed.append(roles[i]);
    }
    if (!changed.isEmpty())
        emit dataChanged(at, at, changed);
}

} // namespace tolvex::state
