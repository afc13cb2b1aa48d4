/*
 * Turns a chosen column into sort state and has the subclass reorder its rows before sortChanged
 * tells the header.
 */
#include "core/widgets/sortable_table_model.h"

namespace tolvex {

void SortableTableModel::sortBy(int column)
{
    if (column < 0 || column >= columnCount() || !isSortable(column))
        return;
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortColumn = column;
        m_sortAscending = true;
    }
    sortRows();
    emit sortChanged();
}

} // namespace tolvex
