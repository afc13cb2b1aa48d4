#pragma once

#include "core/state/keyed_list_model.h"

namespace tolvex::state {

/// A keyed list model over rows of type Row: subclasses give the role names and each role's
/// data of a row, and replace the rows with setRows().
template<class Row>
class RowListModel : public KeyedListModel
{
public:
    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return roleData(m_rows.at(index.row()), role);
    }
    /// The row at index, or null outside the rows.
    const Row *rowAt(int index) const { return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr; }
    const QList<Row> &rows() const { return m_rows; }

protected:
    /// Turns the rows into next by their keys (see updateRows).
    template<class KeyOf>
    void setRows(QList<Row> next, KeyOf keyOf)
    {
        updateRows(m_rows, std::move(next), keyOf);
    }
    virtual QVariant roleData(const Row &row, int role) const = 0;

private:
    QList<Row> m_rows;
};

} // namespace tolvex::state
