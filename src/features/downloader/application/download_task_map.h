#pragma once

#include "features/downloader/domain/task_record.h"

#include <QHash>
#include <QString>

namespace tolvex::downloader {

/// One task as the download list shows it: its record and the progress taken with it.
struct DownloadTaskState
{
    TaskRecord record;
    double progress = 0.0;
    bool operator==(const DownloadTaskState &) const = default;
};

/// Every task the download manager knows, by task id, and what its latest change touched. Each
/// change makes a new revision that names the one task it set or removed and the revision it
/// was made from, so a watcher that saw that earlier revision updates one task and compares
/// nothing else; one that missed a revision reads the whole map again. Copies share their data
/// implicitly: the controller changes its own map where it lies, and a progress step then copies
/// nothing unless a watcher still holds an older copy.
class DownloadTaskMap
{
public:
    using Entries = QHash<QString, DownloadTaskState>;

    const Entries &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &taskId) const { return m_entries.contains(taskId); }
    /// The task, or null.
    const DownloadTaskState *find(const QString &taskId) const;
    /// The task, or an empty state.
    DownloadTaskState value(const QString &taskId) const { return m_entries.value(taskId); }

    /// Sets a task from its record, progress included, replacing its earlier state. A record
    /// that moves only the progress of the task it has is copied in no part: the usual step of a
    /// running download costs two numbers.
    void insert(const TaskRecord &record);
    void remove(const QString &taskId);

    /// Unique in the run; every change makes a new one.
    quint64 revision() const { return m_revision; }
    /// The revision the latest change was made from.
    quint64 previousRevision() const { return m_previous; }
    /// The task the latest change set or removed; empty before any change.
    const QString &changedTask() const { return m_changedState ? m_changedState->record.task.taskId : m_removed; }
    /// The state the latest change set, or null when it removed a task (or before any change);
    /// it points into this map's entries, so it is good until the map changes.
    const DownloadTaskState *changedState() const { return m_changedState; }
    /// The latest change moved that task's progress and nothing else of it.
    bool progressOnly() const { return m_progressOnly; }

    bool operator==(const DownloadTaskMap &other) const { return m_entries == other.m_entries; }

private:
    void changed(const DownloadTaskState *state, bool progressOnly);

    Entries m_entries;
    quint64 m_revision = 0;
    quint64 m_previous = 0;
    /// Kept with the entries, so a copy's points into the entries that copy shares.
    const DownloadTaskState *m_changedState = nullptr;
    QString m_removed;
    bool m_progressOnly = false;
};

} // namespace tolvex::downloader
