/*
 * Keeps the download rows in sorted order and serves them as a table. Whole lists come in through
 * setRows, single rows through insertRow, removeRow and rowChanged, and m_index maps each shown
 * task id to its position. A change of positions updates that index first and then emits
 * rowsPlaced, so a listener such as the row menu can look its task up. The binary searches work
 * only while the rows are sorted by the current column and direction, so a change of either must
 * be followed by sortRows.
 */
#include "features/downloader/presentation/download_task_table_model.h"

#include "core/constant/localization/generated/l10n.h"

#include <array>

namespace tolvex::downloader {

namespace {

constexpr int kColumns = 7;
constexpr int kSizeColumn = 5;
constexpr int kActionsColumn = 6;

// Takes no column: any cell of a row answers for all its roles. data and changedRoles both read
// through here, so what is compared is what is shown.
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
    case R::ProgressLabelRole: return progressLabel(row);
    case R::SizeRole: return row.size;
    case R::CanOpenRole: return row.canOpen;
    case R::CanShowInFolderRole: return row.canShowInFolder;
    case R::CanPauseRole: return row.canPause;
    case R::CanResumeRole: return row.canResume;
    case R::CanCancelRole: return row.canCancel;
    case R::CanRemoveRole: return row.canRemove;
    case R::CanRetryMosaicRole: return row.canRetryMosaic;
    case R::NoticeRole: return row.notice;
    case R::TaskIdRole: return row.taskId;
    default: return {};
    }
}

/// The column's order of two rows (reversed when descending); equal keys keep creation order
/// (newest first), then id, in both directions.
bool lessBy(int column, bool ascending, const DownloadRow &a, const DownloadRow &b)
{
    // The id makes the order total: two different tasks never compare as equal, so each row has
    // exactly one place.
    const auto tie = [&] {
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return a.taskId < b.taskId;
    };
    // Ascending, 10 and 20 give true; descending, false. Equal keys go to the tie in both
    // directions: simply negating the result for descending would make each of two equal rows less
    // than the other, which std::sort does not allow.
    const auto compare = [&](const auto &x, const auto &y) {
        if (x < y)
            return ascending;
        if (y < x)
            return !ascending;
        return tie();
    };
    switch (column) {
    // Ordered by enum value, not by label, so the order does not change with the language.
    case 0: return compare(int(a.status), int(b.status));
    case 1: return compare(a.deviceName, b.deviceName);
    case 2: return compare(a.channelName, b.channelName);
    case 3: return compare(a.segmentStart, b.segmentStart);
    case 4: return compare(a.progress, b.progress);
    case kSizeColumn: return compare(a.fileSize, b.fileSize);
    // Any other column number gives creation order, newest first.
    default: return tie();
    }
}

} // namespace

int DownloadTaskTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children; without the 0, code that walks the model as a tree would find rows
    // below every cell.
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
            {CanCancelRole, "canCancel"}, {CanRemoveRole, "canRemove"},
            {CanRetryMosaicRole, "canRetryMosaic"}, {NoticeRole, "notice"}, {TaskIdRole, "taskId"},
            {Qt::DisplayRole, "display"}};
}

QVariant DownloadTaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Without a localization the heading is empty, unlike buildDownloadRow, which requires one.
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
    std::sort(rows.begin(), rows.end(), [this](const RowPtr &a, const RowPtr &b) { return before(*a, *b); });
    show(std::move(rows));
}

// Expects a task that is not shown yet: a second row with the same id would take over the index
// entry of the first.
void DownloadTaskTableModel::insertRow(RowPtr row)
{
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), row,
                                     [this](const RowPtr &a, const RowPtr &b) { return before(*a, *b); });
    const int position = int(at - m_rows.cbegin());
    beginInsertRows({}, position, position);
    m_rows.insert(position, std::move(row));
    // The rows behind have shifted by one, and the index must be right before endInsertRows lets
    // views and slots ask for positions.
    reindex(position);
    endInsertRows();
    emit rowsPlaced();
}

void DownloadTaskTableModel::removeRow(const QString &taskId)
{
    const auto found = m_index.constFind(taskId);
    if (found == m_index.cend())
        return;
    const int position = *found;
    beginRemoveRows({}, position, position);
    m_rows.removeAt(position);
    // Removed by hand, because reindex only writes entries for rows that still exist.
    m_index.remove(taskId);
    reindex(position);
    endRemoveRows();
    emit rowsPlaced();
}

// Called once the row's content has changed. roles may be empty: a sort key can change without any
// shown role, so the place is checked either way.
void DownloadTaskTableModel::rowChanged(const QString &taskId, const QList<int> &roles)
{
    const auto found = m_index.constFind(taskId);
    if (found == m_index.cend())
        return;
    const int position = *found;
    // The position comes from the index of shown rows, so it is in range.
    if (!roles.isEmpty())
        emit dataChanged(createIndex(position, 0), createIndex(position, kColumns - 1), roles);
    // Only a changed sort key can move the row, and then only past rows it now orders after.
    const DownloadRow &row = *m_rows.at(position);
    const auto less = [this](const RowPtr &a, const RowPtr &b) { return before(*a, *b); };
    // Only this row can be out of order, so the rows on each side of it are still sorted and can
    // be searched on their own. target is counted as the rows stand before the move.
    int target = position;
    if (position > 0 && before(row, *m_rows.at(position - 1)))
        target = int(std::upper_bound(m_rows.cbegin(), m_rows.cbegin() + position, m_rows.at(position), less)
                     - m_rows.cbegin());
    else if (position + 1 < m_rows.size() && before(*m_rows.at(position + 1), row))
        target = int(std::lower_bound(m_rows.cbegin() + position + 1, m_rows.cend(), m_rows.at(position), less)
                     - m_rows.cbegin());
    if (target == position)
        return;
    // beginMoveRows names the row to land before, QList::move the final index. Moving row 1 behind
    // row 3 gives target 4 but to 3; moving up, both are equal. Downwards target is at least
    // position + 2, since the next row is known to order first; position + 1 would be refused as
    // no move.
    beginMoveRows({}, position, position, {}, target);
    const int to = target > position ? target - 1 : target;
    m_rows.move(position, to);
    // Rows above the smaller of the two positions have not shifted.
    reindex(std::min(position, to));
    endMoveRows();
    emit rowsPlaced();
}

void DownloadTaskTableModel::rewordHeadings()
{
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

// The preferred widths add up to 1050 and the minimums to 664. Wider space stretches all columns
// in proportion, so 2100 doubles each. Narrower space is taken from the flexible columns first and
// from the others only when those are at their minimum.
QList<qreal> DownloadTaskTableModel::columnWidths(qreal available) const
{
    struct Column
    {
        qreal preferred;
        qreal minimum;
        bool flexible;
    };
    // Status, Device, Channel, Segment, Progress, Size, Actions.
    static constexpr std::array<Column, kColumns> columns {{{120, 96, false}, {180, 110, true}, {100, 70, true},
        {330, 150, true}, {160, 110, false}, {90, 72, false}, {70, 56, false}}};
    QList<qreal> widths;
    qreal preferred = 0;
    for (const Column &column : columns) {
        widths.append(column.preferred);
        preferred += column.preferred;
    }
    if (available >= preferred) {
        for (qreal &width : widths)
            width *= available / preferred;
        return widths;
    }
    qreal deficit = preferred - available;
    // At 910 the deficit is 140, half the flexible slack of 280: Device becomes 145, Channel 85,
    // Segment 240. At 717 the deficit is 333: the flexible columns give all 280, and the remaining
    // 53 is half the other slack of 106, so Status goes from 120 to 108.
    for (const bool flexibleRound : {true, false}) {
        qreal slack = 0;
        for (const Column &column : columns)
            slack += column.flexible == flexibleRound ? column.preferred - column.minimum : 0;
        if (slack <= 0)
            continue;
        // Capped at 1 so no column falls below its minimum; under 664 the widths therefore add up
        // to more than available.
        const qreal share = std::min(1.0, deficit / slack);
        for (int i = 0; i < kColumns; ++i) {
            if (columns[i].flexible == flexibleRound)
                widths[i] -= (columns[i].preferred - columns[i].minimum) * share;
        }
        deficit -= slack * share;
        if (deficit <= 0)
            break;
    }
    return widths;
}

// Null for a row out of range, such as the -1 a menu holds while closed, so callers must test the
// result.
DownloadTaskTableModel::RowPtr DownloadTaskTableModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

// Walks the role numbers from StatusLabelRole to TaskIdRole, so a role outside that range goes
// unnoticed. Sort keys without a role are not reported either.
QList<int> DownloadTaskTableModel::changedRoles(const DownloadRow &before, const DownloadRow &after)
{
    QList<int> changed;
    for (int role = StatusLabelRole; role <= TaskIdRole; ++role) {
        if (roleOf(before, role) != roleOf(after, role))
            changed.append(role);
    }
    return changed;
}

bool DownloadTaskTableModel::before(const DownloadRow &a, const DownloadRow &b) const
{
    return lessBy(sortColumn(), sortAscending(), a, b);
}

void DownloadTaskTableModel::sortRows()
{
    // Passes a copy, so m_rows still has the old order when show compares the two.
    setRows(m_rows);
}

void DownloadTaskTableModel::show(QList<RowPtr> ordered)
{
    // Compares the row pointers, not their contents: an unchanged order causes no signals, and a
    // row changed in place must be announced through rowChanged.
    bool same = ordered.size() == m_rows.size();
    for (qsizetype i = 0; same && i < ordered.size(); ++i)
        same = ordered[i] == m_rows[i];
    if (same)
        return;
    replaceRows(m_rows, std::move(ordered), [](const RowPtr &row) { return row->taskId; });
    // Cleared first, or tasks that left the list would keep an entry pointing at someone else's
    // row.
    m_index.clear();
    reindex(0);
    emit rowsPlaced();
}

// Positions before from must already be right, and stale ids are left for the caller to remove.
void DownloadTaskTableModel::reindex(qsizetype from)
{
    for (qsizetype i = from; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i)->taskId, int(i));
}

} // namespace tolvex::downloader
