#pragma once

#include "core/state/keyed_list_model.h"

namespace tolvex::state {

/// A keyed list model over rows of type Row: subclasses give the role names and each role's
/// data of a row, and replace the rows with setRows().
///
/// Its rows may be many (ten thousand devices) and a filter change removes or inserts thousands
/// of scattered runs: each run is still signalled once, but the rows are moved in one pass over
/// the list rather than once per run. Meanwhile the list holds a gap of unused slots that the
/// model's rows skip, so every signal sees the rows it describes.
template<class Row>
class RowListModel : public KeyedListModel
{
public:
    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size() - m_gapSize);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return roleData(m_rows.at(slot(index.row())), role);
    }
    /// The row at index, or null outside the rows.
    const Row *rowAt(int index) const
    {
        return index >= 0 && index < rowCount() ? &m_rows.at(slot(index)) : nullptr;
    }
    const QList<Row> &rows() const { return m_rows; }

protected:
    /// Turns the rows into next by their keys (see updateRows).
    template<class KeyOf>
    void setRows(QList<Row> next, KeyOf keyOf)
    {
        updateRows(m_rows, std::move(next), keyOf, GapEdits {this});
    }
    virtual QVariant roleData(const Row &row, int role) const = 0;

private:
    qsizetype slot(qsizetype row) const { return row < m_gapAt ? row : row + m_gapSize; }

    /// The model's rows are the slots before the gap and those after it.
    struct GapEdits
    {
        RowListModel *model;

        /// gone(i) tells whether the row at i of the rows as they were goes.
        template<class Gone> void removeRuns(QList<Row> &rows, Gone gone) const
        {
            // The rows before write are kept; those from read on are still to be looked at.
            const qsizetype size = rows.size();
            qsizetype write = 0;
            for (qsizetype read = 0; read < size;) {
                if (!gone(read)) {
                    if (write != read)
                        rows[write] = std::move(rows[read]);
                    model->m_gapAt = ++write;
                    ++read;
                    continue;
                }
                qsizetype end = read + 1;
                while (end < size && gone(end))
                    ++end;
                model->beginRemoveRows({}, int(write), int(write + end - read - 1));
                model->m_gapAt = write;
                model->m_gapSize += end - read;
                model->endRemoveRows();
                read = end;
            }
            rows.resize(write);
            model->m_gapAt = model->m_gapSize = 0;
        }
        void insertRuns(QList<Row> &rows, QList<Row> &next, const QList<bool> &isNew) const
        {
            // From the end: the kept rows before kept stay where they are, the slots from filled
            // on are final, and the gap between them waits for the rows still to come.
            qsizetype kept = rows.size();
            model->m_gapAt = kept;
            model->m_gapSize = next.size() - kept;
            rows.resize(next.size());
            for (qsizetype filled = next.size(); filled > 0;) {
                if (!isNew[filled - 1]) {
                    --filled;
                    --kept;
                    if (filled != kept)
                        rows[filled] = std::move(rows[kept]);
                    model->m_gapAt = kept;
                    continue;
                }
                qsizetype begin = filled - 1;
                while (begin > 0 && isNew[begin - 1])
                    --begin;
                model->beginInsertRows({}, int(kept), int(kept + filled - begin - 1));
                for (qsizetype j = begin; j < filled; ++j)
                    rows[j] = std::move(next[j]);
                model->m_gapSize -= filled - begin;
                model->endInsertRows();
                filled = begin;
            }
            model->m_gapAt = model->m_gapSize = 0;
        }
    };

    QList<Row> m_rows;
    qsizetype m_gapAt = 0;
    qsizetype m_gapSize = 0;
};

} // namespace tolvex::state
