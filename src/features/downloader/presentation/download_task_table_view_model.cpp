#include "features/downloader/presentation/download_task_table_view_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/application/video_download_service_provider.h"
#include "features/downloader/presentation/file_launcher.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace tolvex::downloader {

DownloadTaskTableViewModel::DownloadTaskTableViewModel(QObject *parent)
    : tolvex::state::ViewModel(parent)
{
}

void DownloadTaskTableViewModel::setUp()
{
    watch(transcodingTaskIdsProvider, [this](const QSet<QString> &ids) {
        m_transcoding = ids;
        rebuild();
    });
    watch(downloadManagerControllerProvider, [this](const state::AsyncValue<DownloadTaskMap> &tasks) {
        m_tasks = tasks.hasValue() ? tasks.value() : DownloadTaskMap{};
        rebuild();
    });
}

void DownloadTaskTableViewModel::rebuild()
{
    QHash<QString, Cached> next;
    next.reserve(m_tasks.size());
    QList<DownloadTaskTableModel::RowPtr> base;
    base.reserve(m_tasks.size());
    QList<int> counts(kDownloadFilterCount, 0);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        const bool transcoding = m_transcoding.contains(it.key());
        const auto cached = m_cache.constFind(it.key());
        Cached entry;
        if (cached != m_cache.cend() && cached->transcoding == transcoding && cached->state == it.value()) {
            entry = *cached;
        } else {
            entry = Cached{it.value(), transcoding,
                           std::make_shared<const DownloadRow>(buildDownloadRow(it.value(), transcoding))};
        }
        base.append(entry.row);
        for (int f = 0; f < kDownloadFilterCount; ++f)
            counts[f] += filterCovers(DownloadFilter(f), entry.row->status) ? 1 : 0;
        next.insert(it.key(), std::move(entry));
    }
    std::sort(base.begin(), base.end(), [](const auto &a, const auto &b) {
        return a->creationTime != b->creationTime ? a->creationTime > b->creationTime : a->taskId < b->taskId;
    });
    m_cache = std::move(next);
    m_base = std::move(base);
    if (counts != m_counts) {
        m_counts = counts;
        emit countsChanged();
    }
    showRows();
}

void DownloadTaskTableViewModel::showRows()
{
    const bool wasEmpty = empty();
    QList<DownloadTaskTableModel::RowPtr> shown;
    for (const auto &row : m_base) {
        if (filterCovers(m_filter, row->status))
            shown.append(row);
    }
    m_table.setRows(std::move(shown));
    if (wasEmpty != empty())
        emit rowsChanged();
}

void DownloadTaskTableViewModel::setFilter(int filter)
{
    const auto next = DownloadFilter(std::clamp(filter, 0, kDownloadFilterCount - 1));
    if (next == m_filter)
        return;
    m_filter = next;
    showRows();
    emit filterChanged();
}

QString DownloadTaskTableViewModel::emptyTitle() const
{
    const S &s = *state::requireNonNull(S::current(), "the localization object");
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
    const S &s = *state::requireNonNull(S::current(), "the localization object");
    return m_filter == DownloadFilter::All ? s.downloadEmptyHint() : s.downloadSwitchFilter();
}

std::optional<DownloadTask> DownloadTaskTableViewModel::taskOf(int row) const
{
    const auto shown = m_table.rowAt(row);
    if (!shown || !m_tasks.contains(shown->taskId))
        return std::nullopt;
    return m_tasks.value(shown->taskId).record.task;
}

QString DownloadTaskTableViewModel::downloadsFolder()
{
    return QDir(read(applicationDocumentsFolderProvider)).filePath(QStringLiteral("Downloads"));
}

void DownloadTaskTableViewModel::open(int row)
{
    const auto shown = m_table.rowAt(row);
    if (!shown || !shown->canOpen || !isLaunchableVideo(shown->filePath, downloadsFolder()))
        return;
    read(fileLauncherProvider)->open(QUrl::fromLocalFile(shown->filePath));
}

void DownloadTaskTableViewModel::showInFolder(int row)
{
    const auto shown = m_table.rowAt(row);
    if (!shown || !shown->canShowInFolder || shown->filePath.isEmpty())
        return;
    read(fileLauncherProvider)->open(QUrl::fromLocalFile(QFileInfo(shown->filePath).absolutePath()));
}

void DownloadTaskTableViewModel::pause(int row)
{
    const auto shown = m_table.rowAt(row);
    if (const auto task = taskOf(row); task && shown->canPause)
        notifier(downloadManagerControllerProvider).pauseDownload(*task);
}

void DownloadTaskTableViewModel::resume(int row)
{
    const auto shown = m_table.rowAt(row);
    if (const auto task = taskOf(row); task && shown->canResume)
        notifier(downloadManagerControllerProvider).resumeDownload(*task);
}

void DownloadTaskTableViewModel::cancel(int row)
{
    const auto shown = m_table.rowAt(row);
    if (!shown || !shown->canCancel)
        return;
    auto &controller = notifier(downloadManagerControllerProvider);
    // A failed or not-found task gets no further record: cancelling it only hid it till the
    // next visit, so its record goes as with Remove.
    if (shown->status == DownloadStatus::Failed || shown->status == DownloadStatus::NotFound)
        controller.deleteCompletedTask(shown->taskId);
    else
        controller.cancelDownload(shown->taskId);
}

void DownloadTaskTableViewModel::copyLink(int row)
{
    const auto shown = m_table.rowAt(row);
    if (shown && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(shown->url);
}

void DownloadTaskTableViewModel::remove(int row)
{
    const auto shown = m_table.rowAt(row);
    if (shown && shown->canRemove)
        notifier(downloadManagerControllerProvider).deleteCompletedTask(shown->taskId);
}

void DownloadTaskTableViewModel::activate(int row)
{
    open(row);
}

} // namespace tolvex::downloader
