#pragma once

#include "core/widgets/sortable_table_model.h"
#include "features/downloader/presentation/download_row.h"

#include <memory>

namespace tolvex::downloader {

/// The rows of the download table: one per task of the chosen filter, in the order of creation
/// (newest first) or sorted by a column, stably, equal keys ordered by creation time and then
/// task id, so that progress never reorders rows. Rows are shared and never changed: a task's
/// row is found changed by identity, and a progress step reports only the roles that differ.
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

    /// Rows in creation order, newest first.
    void setRows(QList<RowPtr> rows);
    const QList<RowPtr> &rows() const { return m_rows; }
    /// The row shown at index, or null.
    RowPtr rowAt(int row) const;

protected:
    void sortRows() override;

private:
    void show(QList<RowPtr> ordered);
    QList<RowPtr> m_given;
    QList<RowPtr> m_rows;
};

} // namespace tolvex::downloader
