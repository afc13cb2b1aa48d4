#pragma once

#include "core/widgets/sortable_table_model.h"
#include "features/replay/domain/upload_task_status.h"
#include "tolvex/hub/records.h"

#include <QDateTime>
#include <QHash>

#include <optional>

namespace tolvex::replay {

/// One upload task as its table row shows it: status, times, progress, channel and the items of
/// its menu.
struct UploadTaskRow
{
    hub::ApiVideoHistoryFileVo task;
    UploadTaskStatus status = UploadTaskStatus::unknown;
    /// Wall-clock times of the file, none when absent or unreadable.
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    QString channelName;
    /// Tells the row apart from the others of the table.
    QString key;

    /// Uploaded share: fileUploadSize over fileSize, 0 without a positive size; may pass 1.
    double progress() const;
    bool isSuccess() const { return status == UploadTaskStatus::success; }
    bool isActive() const { return uploadTaskGroup(status) == UploadTaskGroup::active; }
    bool isFailed() const { return uploadTaskGroup(status) == UploadTaskGroup::endedWithoutFile; }
    bool hasFile() const { return isSuccess() && !task.fileUrl.value_or(QString()).isEmpty(); }
    bool canStop() const { return isActive() && task.id && start; }
    bool canRemove() const { return isFailed() && task.id && start; }

    bool operator==(const UploadTaskRow &) const = default;
};

/// The upload task table: Status, Channel, Segment, Progress, Size and Actions, in the service's
/// order until a sortable heading is tapped. Every cell answers the same roles; the view picks
/// what its column shows.
class UploadTaskTableModel : public tolvex::SortableTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The task list makes its table")

public:
    enum Column { StatusColumn, ChannelColumn, SegmentColumn, ProgressColumn, SizeColumn, ActionsColumn, ColumnCount };
    Q_ENUM(Column)
    enum Role {
        /// The cell's text (Status: the label; Channel: the name; Segment: the times; Size: the size).
        TextRole = Qt::UserRole + 1,
        TaskIdRole,
        /// "finished", "active" or "endedWithoutFile".
        StatusGroupRole,
        /// The bar's value, 0 to 1.
        BarValueRole,
        /// The bar moves without a value (an active task with nothing uploaded yet).
        IndeterminateRole,
        /// "100%", "37%" or "—".
        ProgressTextRole,
        IsFailedRole,
        IsSuccessRole,
        CanDownloadRole,
        CanStopRole,
        CanRemoveRole,
    };

    explicit UploadTaskTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool isSortable(int column) const override;
    int columnAlignment(int column) const override;

    /// The tasks to show, in the service's order.
    void setTasks(const QList<hub::ApiVideoHistoryFileVo> &tasks);
    /// Names of the device's channels by number; a channel without one shows "CH" and its number.
    void setChannelNames(const QHash<qint64, QString> &names);
    /// The row of a task id, none when it is not shown.
    std::optional<UploadTaskRow> rowOf(const QString &taskId) const;
    const QList<UploadTaskRow> &rows() const { return m_rows; }

protected:
    void sortRows() override;

private:
    UploadTaskRow makeRow(const hub::ApiVideoHistoryFileVo &task) const;
    QString cellText(const UploadTaskRow &row, int column) const;
    void rebuild();

    QList<hub::ApiVideoHistoryFileVo> m_tasks;
    QHash<qint64, QString> m_channelNames;
    QList<UploadTaskRow> m_rows;
};

/// Whether a sorts before b in a column, ascending (the keys of each sortable column).
bool uploadTaskLess(int column, const UploadTaskRow &a, const UploadTaskRow &b);
/// The progress cell: bar value, whether it moves without a value, and its text.
struct UploadProgressView
{
    double bar = 0;
    bool indeterminate = false;
    QString text;

    bool operator==(const UploadProgressView &) const = default;
};
UploadProgressView uploadProgressView(const UploadTaskRow &row);

} // namespace tolvex::replay
