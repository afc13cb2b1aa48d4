#include "features/downloader/application/download_task_map.h"

namespace tolvex::downloader {

namespace {

quint64 nextRevision()
{
    // Maps live on the UI thread only; the count makes revisions of different controllers differ.
    static quint64 last = 0;
    return ++last;
}

/// Whether b differs from a by its progress alone.
bool onlyProgressDiffers(const TaskRecord &a, const TaskRecord &b)
{
    return a.status == b.status && a.mosaic == b.mosaic && a.expectedFileSize == b.expectedFileSize
        && a.failure == b.failure && a.task == b.task;
}

} // namespace

const DownloadTaskState *DownloadTaskMap::find(const QString &taskId) const
{
    const auto it = m_entries.constFind(taskId);
    return it == m_entries.cend() ? nullptr : &*it;
}

void DownloadTaskMap::insert(const TaskRecord &record)
{
    const QString &taskId = record.task.taskId;
    const auto it = m_entries.find(taskId);
    if (it != m_entries.end() && onlyProgressDiffers(it->record, record)) {
        it->progress = record.progress;
        it->record.progress = record.progress;
        changed(&*it, true);
        return;
    }
    changed(&*m_entries.insert(taskId, DownloadTaskState{record, record.progress}), false);
}

void DownloadTaskMap::remove(const QString &taskId)
{
    // taskId may be this map's own changedTask(), which the removal frees.
    QString removed = taskId;
    if (!m_entries.remove(removed))
        return;
    m_removed = std::move(removed);
    changed(nullptr, false);
}

void DownloadTaskMap::changed(const DownloadTaskState *state, bool progressOnly)
{
    m_previous = m_revision;
    m_revision = nextRevision();
    m_changedState = state;
    m_progressOnly = progressOnly;
}

} // namespace tolvex::downloader
