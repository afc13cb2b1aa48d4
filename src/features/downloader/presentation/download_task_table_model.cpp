#include "features/downloader/presentation/download_task_table_model.h"

#include "core/constant/localization/generated/l10n.h"

namespace tolvex::downloader {

namespace {

constexpr int kColumns = 7;
constexpr int kSizeColumn = 5;
constexpr int kActionsColumn = 6;

QVariant roleOf(const DownloadRow &row, int role)
{
    using R = DownloadTaskTableModel::Role;
    switch (role) {
    case R::StatusLabelRole: return row.statusLabel;
    case R::ChipColorRole: return row.chipColor;
    case R::DeviceNameRole: return row.deviceName;
    case R::DeviceIdRole: return row.deviceId;
    case R::ChannelNameRole: return row.channelName;
    case R::SegmentRole: return row.segment;
    case R::BarStateRole: return int(row.bar);
    case R::BarValueRole: return row.barValue;
    case R::BarColorRole: return row.barColor;
    case R::ProgressLabelRole: return row.progressLabel;
    case R::SizeRole: return row.size;
    case R::CanOpenRole: return row.canOpen;
    case R::CanShowInFolderRole: return row.canShowInFolder;
    case R::CanPauseRole: return row.canPause;
    case R::CanResumeRole: return row.canResume;
    case R::CanCancelRole: return row.canCancel;
    case R::CanRemoveRole: return row.canRemove;
    case R::TaskIdRole: return row.taskId;
    default: return {};
    }
}

/// The column's order of two rows (reversed when descending); equal keys keep creation order
/// (newest first), then id, in both directions.
bool lessBy(int column, bool ascending, const DownloadRow &a, const DownloadRow &b)
{
    const auto tie = [&] {
        if (a.creationTime != b.creationTime)
            return a.creationTime > b.creationTime;
        return a.taskId < b.taskId;
    };
    const auto compare = [&](const auto &x, const auto &y) {
        if (x < y)
            return ascending;
        if (y < x)
            return !ascending;
        return tie();
    };
    switch (column) {
    case 0: return compare(int(a.status), int(b.status));
    case 1: return compare(a.deviceName, b.deviceName);
    case 2: return compare(a.channelName, b.channelName);
    case 3: return compare(a.segmentStart, b.segmentStart);
    case 4: return compare(a.progress, b.progress);
    case kSizeColumn: return compare(a.fileSize, b.fileSize);
    default: return tie();
    }
}

} // namespace

int DownloadTaskTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DownloadTaskTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DownloadTaskTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return roleOf(*m_rows.at(index.row()), role);
}

QHash<int, QByteArray> DownloadTaskTableModel::roleNames() const
{
    return {{StatusLabelRole, "statusLabel"}, {ChipColorRole, "chipColor"}, {DeviceNameRole, "deviceName"},
            {DeviceIdRole, "deviceId"}, {ChannelNameRole, "channelName"}, {SegmentRole, "segment"},
            {BarStateRole, "barState"}, {BarValueRole, "barValue"}, {BarColorRole, "barColor"},
            {ProgressLabelRole, "progressLabel"}, {SizeRole, "size"}, {CanOpenRole, "canOpen"},
            {CanShowInFolderRole, "canShowInFolder"}, {CanPauseRole, "canPause"}, {CanResumeRole, "canResume"},
            {CanCancelRole, "canCancel"}, {CanRemoveRole, "canRemove"}, {TaskIdRole, "taskId"},
            {Qt::DisplayRole, "display"}};
}

QVariant DownloadTaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !S::current())
        return {};
    const S &s = *S::current();
    switch (section) {
    case 0: return s.downloadColumnStatus();
    case 1: return s.downloadColumnDevice();
    case 2: return s.downloadColumnChannel();
    case 3: return s.downloadColumnSegment();
    case 4: return s.downloadColumnProgress();
    case kSizeColumn: return s.downloadColumnSize();
    case kActionsColumn: return s.downloadColumnActions();
    default: return {};
    }
}

bool DownloadTaskTableModel::isSortable(int column) const
{
    return column >= 0 && column < kActionsColumn;
}

int DownloadTaskTableModel::columnAlignment(int column) const
{
    return column == kSizeColumn ? Qt::AlignRight : column == kActionsColumn ? Qt::AlignHCenter : Qt::AlignLeft;
}

void DownloadTaskTableModel::setRows(QList<RowPtr> rows)
{
    m_given = std::move(rows);
    sortRows();
}

DownloadTaskTableModel::RowPtr DownloadTaskTableModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

void DownloadTaskTableModel::sortRows()
{
    QList<RowPtr> ordered = m_given;
    if (sortColumn() >= 0) {
        const int column = sortColumn();
        const bool ascending = sortAscending();
        std::stable_sort(ordered.begin(), ordered.end(), [&](const RowPtr &a, const RowPtr &b) {
            return lessBy(column, ascending, *a, *b);
        });
    }
    show(std::move(ordered));
}

void DownloadTaskTableModel::show(QList<RowPtr> ordered)
{
    bool sameOrder = ordered.size() == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < ordered.size(); ++i)
        sameOrder = ordered[i] == m_rows[i] || ordered[i]->taskId == m_rows[i]->taskId;
    if (!sameOrder) {
        replaceRows(m_rows, std::move(ordered), [](const RowPtr &row) { return row->taskId; });
        return;
    }
    // The usual case of a progress step: the same rows in the same places, one of them new.
    const QList<int> roles = roleNames().keys();
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (ordered[i] == m_rows[i])
            continue;
        QList<int> changed;
        for (int role : roles) {
            if (roleOf(*ordered[i], role) != roleOf(*m_rows[i], role))
                changed.append(role);
        }
        m_rows[i] = std::move(ordered[i]);
        if (!changed.isEmpty())
            emit dataChanged(index(int(i), 0), index(int(i), kColumns - 1), changed);
    }
}

} // namespace tolvex::downloader
