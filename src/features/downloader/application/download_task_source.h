#pragma once

#include "core/state/task.h"
#include "features/downloader/domain/task_record.h"
#include "tolvex/hub/video_records.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tolvex::downloader {

/// What the download task list needs of the download service: the task records, their record
/// stream and the actions on them.
class DownloadTaskSource
{
public:
    virtual ~DownloadTaskSource() = default;

    virtual state::Task<bool> startDownload(
        hub::ApiVideoHistoryFileVo fileVo, QString deviceName, QString channelName)
        = 0;
    virtual state::Task<bool> pauseDownload(DownloadTask task) = 0;
    virtual state::Task<bool> resumeDownload(DownloadTask task) = 0;
    virtual state::Task<bool> cancelDownload(QString taskId) = 0;
    /// Deletes a task's record; its file stays.
    virtual state::Task<bool> deleteTask(QString taskId) = 0;
    /// Burns a completed task's mosaic in again after it failed or could not start; false when
    /// the task has none to burn.
    virtual state::Task<bool> retryMosaic(QString taskId) = 0;
    /// Every record, oldest first; none when the database cannot be read, and an error with the
    /// reason when it could not be opened at all.
    virtual state::Task<std::optional<QList<TaskRecord>>> getAllTasks() = 0;
    /// After the database could not be opened: keeps its file aside, untouched, and starts on a
    /// new, empty one. Answers where the old file is kept, or none when that failed.
    virtual state::Task<std::optional<QString>> startAfresh() = 0;
    /// Calls onRecord with every record written from now on, on context's thread, while context lives.
    virtual QMetaObject::Connection subscribeRecords(
        QObject *context, std::function<void(const TaskRecord &)> onRecord)
        = 0;
};

} // namespace tolvex::downloader
