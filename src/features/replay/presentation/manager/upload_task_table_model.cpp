/*
 * Keeps the upload tasks as they were given and derives from them the sorted rows that a table
 * view reads. New tasks, new channel names and a new sort order all end in rebuild(), which makes
 * the rows anew, orders them with uploadTaskLess() and swaps them in by key. data() answers from
 * those rows: text by column, and progress, status and permitted actions by role. m_tasks is not
 * reordered, so each sort starts from the given order.
 */
#include "features/replay/presentation/manager/upload_task_table_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/replay/domain/wall_clock.h"
#include "features/devices/domain/device_channel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tolvex::replay {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

QString groupName(UploadTaskGroup group)
{
    switch (group) {
    case UploadTaskGroup::finished:
        return QStringLiteral("finished");
    case UploadTaskGroup::active:
        return QStringLiteral("active");
    case UploadTaskGroup::endedWithoutFile:
        break;
    }
    // Placed after the switch so that a value outside the enum also returns a name.
    return QStringLiteral("endedWithoutFile");
}

// The sort key of the progress column, which differs from progress() when the size is missing: the
// divisor is then 1, so the uploaded amount itself is the key. With 30 of 120 uploaded the key is
// 0.25; a size of zero or less gives 0.
double sortProgress(const UploadTaskRow &row)
{
    const double divisor = row.task.fileSize.value_or(1.0);
    return divisor > 0 ? row.task.fileUploadSize.value_or(0.0) / divisor : 0.0;
}

QString sizeText(const std::optional<double> &megaBytes)
{
    // A missing size is formatted as 0; one that the formatter rejects with invalid_argument shows
    // a dash.
    try {
        return Format::fileSizeFromMegaBytes(megaBytes.value_or(0.0));
    } catch (const std::invalid_argument &) {
        return QStringLiteral("-");
    }
}

} // namespace

double UploadTaskRow::progress() const
{
    const double size = task.fileSize.value_or(0.0);
    // A missing, zero or negative size counts as no progress, which also avoids dividing by zero.
    return size > 0 ? task.fileUploadSize.value_or(0.0) / size : 0.0;
}

// Missing values compare as 0 or as empty text, so they tie with real ones of that value. Channels
// are ordered by id, not by the name shown, and segments by their start time as raw text.
bool uploadTaskLess(int column, const UploadTaskRow &a, const UploadTaskRow &b)
{
    switch (column) {
    case UploadTaskTableModel::StatusColumn:
        return a.status < b.status;
    case UploadTaskTableModel::ChannelColumn:
        return a.task.channelId.value_or(0) < b.task.channelId.value_or(0);
    case UploadTaskTableModel::SegmentColumn:
        return a.task.fileStartTime.value_or(QString()) < b.task.fileStartTime.value_or(QString());
    case UploadTaskTableModel::ProgressColumn:
        return sortProgress(a) < sortProgress(b);
    case UploadTaskTableModel::SizeColumn:
        return a.task.fileSize.value_or(0.0) < b.task.fileSize.value_or(0.0);
    default:
        // Neither row is less than the other, so an unknown column treats all rows as equal.
        return false;
    }
}

// Chooses what the progress cell draws. A finished task is full whatever its sizes say, and a
// failed one keeps the bar where it stopped with a dash for text. Any other shows a rounded
// percentage: 30 of 80 is 0.375, so the text is "38%". Its bar is indeterminate until some
// progress is known.
UploadProgressView uploadProgressView(const UploadTaskRow &row)
{
    const double progress = row.progress();
    if (row.isSuccess())
        return {1.0, false, QStringLiteral("100%")};
    if (row.isFailed())
        return {std::clamp(progress, 0.0, 1.0), false, QStringLiteral("—")};
    return {std::clamp(progress, 0.0, 1.0), !(progress > 0),
            QString::number(std::llround(progress * 100)) + QLatin1Char('%')};
}

UploadTaskTableModel::UploadTaskTableModel(QObject *parent)
    : SortableTableModel(parent)
{
}

int UploadTaskTableModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UploadTaskTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UploadTaskTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are out of range, have a parent or belong to another model, so
    // m_rows.at() below gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UploadTaskRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return cellText(row, index.column());
    case TaskIdRole:
        return row.task.id.value_or(QString());
    case StatusGroupRole:
        return groupName(uploadTaskGroup(row.status));
    case BarValueRole:
        return uploadProgressView(row).bar;
    case IndeterminateRole:
        return uploadProgressView(row).indeterminate;
    case ProgressTextRole:
        return uploadProgressView(row).text;
    case IsFailedRole:
        return row.isFailed();
    case IsSuccessRole:
        return row.isSuccess();
    case CanDownloadRole:
        return row.hasFile();
    case CanStopRole:
        return row.canStop();
    case CanRemoveRole:
        return row.canRemove();
    default:
        return {};
    }
}

QVariant UploadTaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    const S &s = texts();
    switch (section) {
    case StatusColumn:
        return s.uploadColumnStatus();
    case ChannelColumn:
        return s.uploadColumnChannel();
    case SegmentColumn:
        return s.uploadColumnSegment();
    case ProgressColumn:
        return s.uploadColumnProgress();
    case SizeColumn:
        return s.uploadColumnSize();
    default:
        return s.uploadColumnActions();
    }
}

QHash<int, QByteArray> UploadTaskTableModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {TextRole, "cellText"},
        {TaskIdRole, "taskId"},
        {StatusGroupRole, "statusGroup"},
        {BarValueRole, "barValue"},
        {IndeterminateRole, "indeterminate"},
        {ProgressTextRole, "progressText"},
        {IsFailedRole, "isFailed"},
        {IsSuccessRole, "isSuccess"},
        {CanDownloadRole, "canDownload"},
        {CanStopRole, "canStop"},
        {CanRemoveRole, "canRemove"},
    };
}

bool UploadTaskTableModel::isSortable(int column) const
{
    // The range relies on the enum's order: the data columns run from StatusColumn up to
    // ActionsColumn, which has nothing to sort by.
    return column >= StatusColumn && column < ActionsColumn;
}

int UploadTaskTableModel::columnAlignment(int column) const
{
    if (column == SizeColumn)
        return Qt::AlignRight;
    if (column == ActionsColumn)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void UploadTaskTableModel::setTasks(const QList<hub::ApiVideoHistoryFileVo> &tasks)
{
    m_tasks = tasks;
    rebuild();
}

void UploadTaskTableModel::setChannelNames(const QHash<qint64, QString> &names)
{
    // Equal names would only rebuild the same rows. Changed ones need a rebuild because each row
    // holds its channel name as text.
    if (names == m_channelNames)
        return;
    m_channelNames = names;
    rebuild();
}

// Returns a copy, so the caller's row outlasts a later rebuild. A task without an id is not found,
// not even by the empty text that TaskIdRole gives for it.
std::optional<UploadTaskRow> UploadTaskTableModel::rowOf(const QString &taskId) const
{
    for (const UploadTaskRow &row : m_rows) {
        if (row.task.id == taskId)
            return row;
    }
    return std::nullopt;
}

void UploadTaskTableModel::sortRows()
{
    rebuild();
}

UploadTaskRow UploadTaskTableModel::makeRow(const hub::ApiVideoHistoryFileVo &task) const
{
    // The dash is the channel name of a task without a channel id, and the key stays empty until
    // rebuild() fills it in.
    UploadTaskRow row{task, uploadTaskStatusFromCode(task.status), wallClockTime(task.fileStartTime),
                      wallClockTime(task.fileEndTime), QStringLiteral("-"), {}};
    // An id that is not among the known names gets one made from the id itself.
    if (task.channelId)
        row.channelName = m_channelNames.value(*task.channelId, devices::displayChannelName(*task.channelId));
    return row;
}

QString UploadTaskTableModel::cellText(const UploadTaskRow &row, int column) const
{
    switch (column) {
    case StatusColumn:
        return uploadTaskStatusLabel(row.status);
    case ChannelColumn:
        return row.channelName;
    case SegmentColumn:
        return Format::timeOnly(row.start) + QStringLiteral(" - ") + Format::timeOnly(row.end);
    case SizeColumn:
        return sizeText(row.task.fileSize);
    default:
        // The progress and actions columns have no text of their own; their content comes from the
        // other roles.
        return {};
    }
}

// The one place where m_rows changes. The key is set here and not in makeRow() because it may need
// the task's place in the list: a task without an id at index 3 gets "#3".
void UploadTaskTableModel::rebuild()
{
    QList<UploadTaskRow> given;
    given.reserve(m_tasks.size());
    for (qsizetype i = 0; i < m_tasks.size(); ++i) {
        given.append(makeRow(m_tasks[i]));
        // Rows are followed by task id; a task without one is told apart by its place.
        given.back().key = m_tasks[i].id.value_or(QStringLiteral("#%1").arg(i));
    }
    QList<UploadTaskRow> ordered;
    orderRows(ordered, given, uploadTaskLess);
    // Matching by key lets a row be recognised as the same task after its values or its position
    // have changed.
    replaceRows(m_rows, std::move(ordered), [](const UploadTaskRow &row) { return row.key; });
}

} // namespace tolvex::replay
