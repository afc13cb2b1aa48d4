#include "features/downloader/application/download_task_map.h"

namespace tolvex::downloader {

namespace {

quint64 nextRevision()
{
    // Maps live on the UI thread only; the count makes revisions of different controllers differ.
    static quint64 last = 0;
    return ++last;
}

/// Whether next differs from current by its progress alone.
bool onlyProgressDiffers(const DownloadTaskState &current, const DownloadTaskState &next)
{
    const TaskRecord &a = current.record;
    const TaskRecord &b = next.record;
    return a.status == b.status && a.mosaic == b.mosaic && a.expectedFileSize == b.expectedFileSize
        && a.failure == b.failure && a.task == b.task;
}

} // namespace

const DownloadTaskState *DownloadTaskMap::find(const QString &taskId) const
{
    const auto it = m_entries.constFind(taskId);
    return it == m_entries.cend() ? nullptr : &*it;
}

void DownloadTaskMap::insert(DownloadTaskState task)
{
    const auto it = m_entries.find(task.record.task.taskId);
    if (it != m_entries.end() && onlyProgressDiffers(*it, task)) {
        // The usual step of a running download: two numbers, no texts copied.
        it->progress = task.progress;
        it->record.progress = task.record.progress;
        changed(it.key(), true);
        return;
    }
    const QString taskId = task.record.task.taskId;
    m_entries.insert(taskId, std::move(task));
    changed(taskId, false);
}

void DownloadTaskMap::remove(const QString &taskId)
{
    if (m_entries.remove(taskId))
        changed(taskId, false);
}

void DownloadTaskMap::changed(const QString &taskId, bool progressOnly)
{
    m_previous = m_revision;
    m_revision = nextRevision();
    m_changed = taskId;
    m_progressOnly = progressOnly;
}

} // namespace tolvex::downloader
