#pragma once

#include "core/widgets/sortable_table_model.h"
#include "features/downloader/presentation/download_row.h"

#include <memory>

namespace tolvex::downloader {

/// The rows of the download table: one per task of the chosen filter, in the order of creation
/// (newest first) or sorted by a column, equal keys ordered by creation time and then task id,
/// so that progress never reorders rows of equal key. The rows belong to the view model, which
/// changes a row where it lies and says which roles changed; the row is found by its task id,
/// and moved once when its place in the order changed.
class DownloadTaskTableModel : public tolvex::SortableTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the download table's view model")

public:
    using RowPtr = std::shared_ptr<const DownloadRow>;
    enum Role {
        StatusLabelRole = Qt::UserRole + 1,
        ChipColorRole,
        DeviceNameRole,
        DeviceIdRole,
        ChannelNameRole,
        SegmentRole,
        BarStateRole,
        BarValueRole,
        BarColorRole,
        ProgressLabelRole,
        SizeRole,
        CanOpenRole,
        CanShowInFolderRole,
        CanPauseRole,
        CanResumeRole,
        CanCancelRole,
        CanRemoveRole,
        CanRetryMosaicRole,
        NoticeRole,
        TaskIdRole,
    };
    Q_ENUM(Role)

    using tolvex::SortableTableModel::SortableTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool isSortable(int column) const override;
    int columnAlignment(int column) const override;

    /// Shows rows, in any order given; the delegates of rows that stay are kept.
    void setRows(QList<RowPtr> rows);
    /// Shows one more row, in its place.
    void insertRow(RowPtr row);
    void removeRow(const QString &taskId);
    /// The row of taskId changed in roles (empty: in nothing shown; it may still sort elsewhere).
    void rowChanged(const QString &taskId, const QList<int> &roles);
    const QList<RowPtr> &rows() const { return m_rows; }
    /// The row shown at index, or null.
    RowPtr rowAt(int row) const;
    /// Where the task's row is shown, or -1.
    int rowOf(const QString &taskId) const { return m_index.value(taskId, -1); }

    /// The headings are to be read again, in the language now chosen.
    void rewordHeadings();

    /// The roles in which two rows of one task differ.
    static QList<int> changedRoles(const DownloadRow &before, const DownloadRow &after);

    /// The column widths for a table `available` wide: the preferred widths, grown alike to
    /// fill a wider table; in a narrower one the device, channel and segment columns shrink
    /// first, then the others, each down to its minimum (below the minimums the table scrolls).
    Q_INVOKABLE QList<qreal> columnWidths(qreal available) const;

signals:
    /// Rows were inserted, removed, moved or put in a new order, and rowOf() tells where each
    /// task is now (within such a change the model's own signals come before it knows).
    void rowsPlaced();

protected:
    void sortRows() override;

private:
    bool before(const DownloadRow &a, const DownloadRow &b) const;
    void show(QList<RowPtr> ordered);
    void reindex(qsizetype from);

    QList<RowPtr> m_rows;
    /// Task id -> index in m_rows.
    QHash<QString, int> m_index;
};

} // namespace tolvex::downloader
