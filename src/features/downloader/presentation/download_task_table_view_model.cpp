/*
 * Turns the task map and the set of running burn-ins into rows, shows those the chosen filter
 * covers, and sends the menu's actions to the launcher, the clipboard or the download manager.
 * follow() receives the task map and picks showTask() for a single known step or showAll() for
 * anything else. m_rows and the table share the same row objects, so a row is edited in place
 * first and the table is then told which roles differ. Counts cover the rows of all filters, and
 * rowsChanged goes out only when the table becomes empty or stops being so.
 */
#include "features/downloader/presentation/download_task_table_view_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/application/video_download_service_provider.h"
#include "features/downloader/presentation/file_launcher.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <array>

namespace tolvex::downloader {

namespace {

/// The roles a progress step changed. Made once: a step of a running download builds no list.
const QList<int> &rolesOf(ProgressChange change)
{
    using M = DownloadTaskTableModel;
    // The index is a bit mask: 1 for the bar's state, 2 for its value, 4 for the label. A step
    // that changes value and label gives 2 | 4 = 6, the list of BarValueRole and
    // ProgressLabelRole. The bits tested while filling have to match those set in the return
    // below.
    static const std::array<QList<int>, 8> lists = [] {
        std::array<QList<int>, 8> made;
        for (int bits = 0; bits < 8; ++bits) {
            if (bits & 1)
                made[bits].append(M::BarStateRole);
            if (bits & 2)
                made[bits].append(M::BarValueRole);
            if (bits & 4)
                made[bits].append(M::ProgressLabelRole);
        }
        return made;
    }();
    return lists[(change.bar ? 1 : 0) | (change.value ? 2 : 0) | (change.label ? 4 : 0)];
}

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

QString noticeOf(LaunchRefusal refusal)
{
    switch (refusal) {
    case LaunchRefusal::None: return {};
    case LaunchRefusal::File: return texts().downloadOpenFailed();
    case LaunchRefusal::Folder: return texts().downloadShowInFileManagerFailed();
    }
    return {};
}

} // namespace

DownloadTaskTableViewModel::DownloadTaskTableViewModel(QObject *parent)
    : tolvex::state::ViewModel(parent)
{
    connect(&m_menu, &DownloadRowMenu::chosen, this, &DownloadTaskTableViewModel::act);
}

void DownloadTaskTableViewModel::setUp()
{
    l10n::followLanguage(this, [this] { reword(); });
    watch(transcodingTaskIdsProvider, [this](const QSet<QString> &ids) {
        // The new set is stored before any row is rebuilt, because restyle() reads m_transcoding.
        const QSet<QString> before = std::exchange(m_transcoding, ids);
        // The ids that entered or left the set: from {a, b} to {b, c} this is {a, c}, and b keeps
        // its row untouched.
        const QSet<QString> turned = (before - ids) | (ids - before);
        if (turned.isEmpty() || m_rows.isEmpty())
            return;
        const state::AsyncValue<DownloadTaskMap> tasks = read(downloadManagerControllerProvider);
        if (!tasks.hasValue())
            return;
        // Taken before the loop, since a rebuilt row can enter or leave the filter; one signal
        // then covers the whole batch.
        const bool wasEmpty = empty();
        for (const QString &id : turned) {
            const auto row = m_rows.constFind(id);
            const DownloadTaskState *task = tasks.value().find(id);
            if (row != m_rows.cend() && task)
                restyle(*row, *task);
        }
        if (wasEmpty != empty())
            emit rowsChanged();
    });
    watch(downloadManagerControllerProvider,
          [this](const state::AsyncValue<DownloadTaskMap> &tasks) { follow(tasks); });
}

void DownloadTaskTableViewModel::follow(const state::AsyncValue<DownloadTaskMap> &value)
{
    // Runs before the value is looked at, so an error that still carries a value sets the failure
    // text and leaves that value's rows shown.
    setFailure(value.isError() ? value.errorText() : QString());
    if (!value.hasValue()) {
        // Forgetting the revision keeps the next map from being taken for one already shown, now
        // that the rows are gone.
        m_seen.reset();
        showAll(DownloadTaskMap{});
        return;
    }
    const DownloadTaskMap &tasks = value.value();
    if (m_seen == tasks.revision())
        return;
    // One row is enough only if the map follows directly on the revision shown and names its task.
    // With 7 seen, a map going from 7 to 8 takes this path; one going from 8 to 9 means a step was
    // missed, and everything is rebuilt.
    if (m_seen == tasks.previousRevision() && !tasks.changedTask().isEmpty())
        showTask(tasks);
    else
        showAll(tasks);
    m_seen = tasks.revision();
}

void DownloadTaskTableViewModel::setFailure(QString failure)
{
    if (failure == m_failure)
        return;
    m_failure = std::move(failure);
    emit failureChanged();
}

// Makes new row objects throughout, so a notice about a failed launch is not carried over. Counts
// are tallied in the same pass and set before the table gets its rows.
void DownloadTaskTableViewModel::showAll(const DownloadTaskMap &tasks)
{
    m_rows.clear();
    m_rows.reserve(tasks.size());
    QList<int> counts(kDownloadFilterCount, 0);
    for (auto it = tasks.entries().cbegin(); it != tasks.entries().cend(); ++it) {
        auto row = std::make_shared<DownloadRow>(buildDownloadRow(it.value(), m_transcoding.contains(it.key())));
        for (int f = 0; f < kDownloadFilterCount; ++f)
            counts[f] += filterCovers(DownloadFilter(f), row->status) ? 1 : 0;
        m_rows.insert(it.key(), std::move(row));
    }
    setCounts(counts);
    showRows();
}

void DownloadTaskTableViewModel::showTask(const DownloadTaskMap &tasks)
{
    const QString &id = tasks.changedTask();
    // A null state means the task has left the map.
    const DownloadTaskState *task = tasks.changedState();
    const auto found = m_rows.constFind(id);
    const bool wasEmpty = empty();
    if (!task) {
        if (found == m_rows.cend())
            return;
        // Holds the row past the erase, which invalidates the iterator; its status is still needed
        // for the counts.
        const Row row = *found;
        m_rows.erase(found);
        count(row->status, -1);
        m_table.removeRow(id);
    } else if (found == m_rows.cend()) {
        auto row = std::make_shared<DownloadRow>(buildDownloadRow(*task, m_transcoding.contains(id)));
        m_rows.insert(id, row);
        count(row->status, 1);
        // The status is read before the row is moved into the table; m_rows already holds its own
        // reference.
        if (filterCovers(m_filter, row->status))
            m_table.insertRow(std::move(row));
    } else if (tasks.progressOnly()) {
        // moveProgress() edits the shared row and returns what changed. Counts and filter
        // membership are left alone here, so this path is only for steps that keep the status.
        m_table.rowChanged(id, rolesOf(moveProgress(**found, *task, m_transcoding.contains(id))));
    } else {
        restyle(*found, *task);
    }
    if (wasEmpty != empty())
        emit rowsChanged();
}

// Everything that depends on the old row, its differing roles, filter membership and count, is
// taken before the new content overwrites it. The object itself stays the same, because the table
// holds it too. A row covered before and after is reported as changed; otherwise it is removed
// from or inserted into the table.
void DownloadTaskTableViewModel::restyle(const Row &row, const DownloadTaskState &task)
{
    DownloadRow next = buildDownloadRow(task, m_transcoding.contains(task.record.task.taskId));
    const QList<int> roles = DownloadTaskTableModel::changedRoles(*row, next);
    const bool wasShown = filterCovers(m_filter, row->status);
    count(row->status, -1);
    *row = std::move(next);
    count(row->status, 1);
    const bool shown = filterCovers(m_filter, row->status);
    if (wasShown && shown)
        m_table.rowChanged(row->taskId, roles);
    else if (wasShown)
        m_table.removeRow(row->taskId);
    else if (shown)
        m_table.insertRow(row);
}

// Adds delta to every filter that covers the status, since one status can count under several. If
// it falls under filters 0 and 1, a delta of 1 turns 3 and 1 into 4 and 2. Working on a copy lets
// setCounts() signal once for all of them.
void DownloadTaskTableViewModel::count(DownloadStatus status, int delta)
{
    QList<int> counts = m_counts;
    for (int f = 0; f < kDownloadFilterCount; ++f)
        counts[f] += filterCovers(DownloadFilter(f), status) ? delta : 0;
    setCounts(counts);
}

void DownloadTaskTableViewModel::setCounts(const QList<int> &counts)
{
    if (counts == m_counts)
        return;
    m_counts = counts;
    emit countsChanged();
}

void DownloadTaskTableViewModel::showRows()
{
    const bool wasEmpty = empty();
    QList<DownloadTaskTableModel::RowPtr> shown;
    // The hash yields rows in no useful order; setRows() accepts any order and places them itself.
    for (const Row &row : std::as_const(m_rows)) {
        if (filterCovers(m_filter, row->status))
            shown.append(row);
    }
    m_table.setRows(std::move(shown));
    if (wasEmpty != empty())
        emit rowsChanged();
}

void DownloadTaskTableViewModel::setFilter(int filter)
{
    // Out-of-range numbers are pulled to the nearest filter: -1 becomes 0 (All) and 9 becomes 4
    // (Incomplete).
    const auto next = DownloadFilter(std::clamp(filter, 0, kDownloadFilterCount - 1));
    if (next == m_filter)
        return;
    // Set before showRows(), which selects by m_filter. The counts need no update, as they do not
    // depend on the chosen filter.
    m_filter = next;
    showRows();
    emit filterChanged();
    emit emptyTextChanged();
}

QString DownloadTaskTableViewModel::emptyTitle() const
{
    const S &s = texts();
    switch (m_filter) {
    case DownloadFilter::All: return s.downloadNoTasks();
    case DownloadFilter::Running: return s.downloadNoRunningTasks();
    case DownloadFilter::Paused: return s.downloadNoPausedTasks();
    case DownloadFilter::Complete: return s.downloadNoCompletedTasks();
    case DownloadFilter::Incomplete: return s.downloadNoIncompleteTasks();
    }
    return {};
}

QString DownloadTaskTableViewModel::emptySubtitle() const
{
    const S &s = texts();
    return m_filter == DownloadFilter::All ? s.downloadEmptyHint() : s.downloadSwitchFilter();
}

DownloadTaskTableViewModel::Row DownloadTaskTableViewModel::rowOf(const QString &taskId) const
{
    return m_rows.value(taskId);
}

std::optional<DownloadTask> DownloadTaskTableViewModel::taskOf(const QString &taskId)
{
    const state::AsyncValue<DownloadTaskMap> tasks = read(downloadManagerControllerProvider);
    const DownloadTaskState *task = tasks.hasValue() ? tasks.value().find(taskId) : nullptr;
    if (!task)
        return std::nullopt;
    // Returned as a copy, because the pointer leads into the map held by the local value above.
    return task->record.task;
}

QString DownloadTaskTableViewModel::keptAside() const
{
    return m_keptAsidePath.isEmpty() ? QString() : texts().downloadTasksKeptAside(m_keptAsidePath);
}

// A success passes None, which clears an earlier notice. Repeating the same outcome changes
// nothing and signals nothing.
void DownloadTaskTableViewModel::setRefusal(const Row &row, LaunchRefusal refusal)
{
    if (row->refusal == refusal)
        return;
    row->refusal = refusal;
    row->notice = noticeOf(refusal);
    m_table.rowChanged(row->taskId, {DownloadTaskTableModel::NoticeRole});
}

void DownloadTaskTableViewModel::reword()
{
    const state::AsyncValue<DownloadTaskMap> tasks = read(downloadManagerControllerProvider);
    // Rows are reworded in place only while they show the map's current revision; otherwise their
    // other contents would be out of date as well.
    if (tasks.hasValue() && m_seen == tasks.value().revision()) {
        for (const Row &row : std::as_const(m_rows)) {
            const DownloadTaskState *task = tasks.value().find(row->taskId);
            if (!task)
                continue;
            DownloadRow next = buildDownloadRow(*task, m_transcoding.contains(row->taskId));
            // The builder is not given the refusal, so it is carried over by hand and its notice
            // made anew in the current language.
            if (row->refusal != LaunchRefusal::None) {
                next.refusal = row->refusal;
                next.notice = noticeOf(row->refusal);
            }
            // Compared before the assignment below, after which the two rows could no longer be
            // told apart. Telling the table may move rows there, but not in m_rows, so the loop
            // stays valid.
            const QList<int> roles = DownloadTaskTableModel::changedRoles(*row, next);
            *row = std::move(next);
            m_table.rowChanged(row->taskId, roles);
        }
    } else if (tasks.hasValue()) {
        // The rows are behind the tasks (a paused watch): built again from the tasks as they are.
        showAll(tasks.value());
        m_seen = tasks.value().revision();
    }
    m_table.rewordHeadings();
    emit emptyTextChanged();
    if (!m_keptAsidePath.isEmpty())
        emit keptAsideChanged();
}

QString DownloadTaskTableViewModel::downloadsFolder()
{
    return QDir(read(applicationDocumentsFolderProvider)).filePath(QStringLiteral("Downloads"));
}

void DownloadTaskTableViewModel::open(const QString &taskId)
{
    const Row shown = rowOf(taskId);
    // The row's flag says whether Open is offered; the file itself is checked again at this
    // moment, since it may have been moved or deleted after the row was built.
    if (!shown || !shown->canOpen || !isLaunchableVideo(shown->filePath, downloadsFolder()))
        return;
    const bool opened = read(fileLauncherProvider)->open(QUrl::fromLocalFile(shown->filePath));
    setRefusal(shown, opened ? LaunchRefusal::None : LaunchRefusal::File);
}

void DownloadTaskTableViewModel::showInFolder(const QString &taskId)
{
    const Row shown = rowOf(taskId);
    if (!shown || !shown->canShowInFolder || shown->filePath.isEmpty())
        return;
    // Opens the folder that holds the file, not the file, so the video check of open() is not
    // needed here.
    const bool shownFolder
        = read(fileLauncherProvider)->open(QUrl::fromLocalFile(QFileInfo(shown->filePath).absolutePath()));
    setRefusal(shown, shownFolder ? LaunchRefusal::None : LaunchRefusal::Folder);
}

void DownloadTaskTableViewModel::pause(const QString &taskId)
{
    const Row shown = rowOf(taskId);
    // Needs both the task as the map has it now and a row that still offers Pause, since the
    // status may have changed while the menu was open. The manager takes the whole task here,
    // whereas cancel() and remove() pass the id alone.
    if (const auto task = taskOf(taskId); task && shown && shown->canPause)
        notifier(downloadManagerControllerProvider).pauseDownload(*task);
}

void DownloadTaskTableViewModel::resume(const QString &taskId)
{
    const Row shown = rowOf(taskId);
    if (const auto task = taskOf(taskId); task && shown && shown->canResume)
        notifier(downloadManagerControllerProvider).resumeDownload(*task);
}

void DownloadTaskTableViewModel::cancel(const QString &taskId)
{
    if (const Row shown = rowOf(taskId); shown && shown->canCancel)
        notifier(downloadManagerControllerProvider).cancelDownload(taskId);
}

void DownloadTaskTableViewModel::copyLink(const QString &taskId)
{
    if (const Row shown = rowOf(taskId); shown && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(shown->url);
}

void DownloadTaskTableViewModel::remove(const QString &taskId)
{
    if (const Row shown = rowOf(taskId); shown && shown->canRemove)
        notifier(downloadManagerControllerProvider).deleteCompletedTask(taskId);
}

void DownloadTaskTableViewModel::retryMosaic(const QString &taskId)
{
    if (const Row shown = rowOf(taskId); shown && shown->canRetryMosaic)
        notifier(downloadManagerControllerProvider).retryMosaic(taskId);
}

void DownloadTaskTableViewModel::activate(const QString &taskId)
{
    open(taskId);
}

void DownloadTaskTableViewModel::act(const QString &taskId, DownloadRowMenu::Action action)
{
    switch (action) {
    case DownloadRowMenu::Open: open(taskId); return;
    case DownloadRowMenu::ShowInFolder: showInFolder(taskId); return;
    case DownloadRowMenu::Pause: pause(taskId); return;
    case DownloadRowMenu::Resume: resume(taskId); return;
    case DownloadRowMenu::RetryMosaic: retryMosaic(taskId); return;
    case DownloadRowMenu::Cancel: cancel(taskId); return;
    case DownloadRowMenu::CopyLink: copyLink(taskId); return;
    case DownloadRowMenu::Remove: remove(taskId); return;
    }
}

void DownloadTaskTableViewModel::startAfresh()
{
    if (m_failure.isEmpty())
        return;
    // The answer may come after this object is destroyed, hence the guarded pointer. Without a
    // path nothing is announced. The failure text is not touched here: follow() clears it once a
    // value without an error arrives.
    notifier(downloadManagerControllerProvider).startAfresh([self = QPointer(this)](std::optional<QString> kept) {
        if (!self || !kept)
            return;
        self->m_keptAsidePath = *kept;
        emit self->keptAsideChanged();
    });
}

} // namespace tolvex::downloader
