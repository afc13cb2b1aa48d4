#pragma once

#include "core/state/notifier.h"
#include "features/downloader/application/download_task_map.h"
#include "features/downloader/application/download_task_source.h"

#include <functional>

#include <memory>

namespace tolvex::downloader {

/// The download list's tasks, read from the task database and kept current from its record
/// stream, and the actions on them. It subscribes before the first read and lays what arrives
/// meanwhile over the snapshot, so no record written around the read is lost. Loading until the
/// read answers; a failed read is an error with its reason, not an empty list. Cancel takes the
/// task off at once, and the canceled record the manager writes brings it back. Records change the map where it
/// lies (see DownloadTaskMap), so a record costs the same with 50 tasks as with 5,000.
class DownloadManagerController : public state::Notifier<state::AsyncValue<DownloadTaskMap>>
{
public:
    state::AsyncValue<DownloadTaskMap> build(state::Ref &ref) override;

    /// onStarted, when given, hears whether the service took the download (false: refused).
    void startDownload(hub::ApiVideoHistoryFileVo fileVo, QString deviceName, QString channelName,
                       std::function<void(bool)> onStarted = {});
    void pauseDownload(DownloadTask task);
    void resumeDownload(DownloadTask task);
    void cancelDownload(QString taskId);
    /// Deletes the record; the downloaded file stays.
    void deleteCompletedTask(QString taskId);
    /// Burns the task's mosaic in again; its record shows the outcome.
    void retryMosaic(QString taskId);
    /// After the tasks could not be read: keeps the database file aside and reads the new,
    /// empty one; onKept hears where the old file is (none: it could not be set aside).
    void startAfresh(std::function<void(std::optional<QString>)> onKept);

private:
    state::Task<void> init(std::shared_ptr<DownloadTaskSource> source);
    state::Task<void> restart(std::function<void(std::optional<QString>)> onKept);
    state::Task<void> removeAfter(state::Task<bool> action, QString taskId);
    void handleDatabaseUpdate(const TaskRecord &record);
    void removeTaskFromState(const QString &taskId);
    std::shared_ptr<DownloadTaskSource> source();

    std::unique_ptr<QObject> m_context;
    /// Records that arrived before the first read answered.
    QHash<QString, TaskRecord> m_early;
};

/// The download source the list works on: the video download service.
extern const state::Provider<std::shared_ptr<DownloadTaskSource>> downloadTaskSourceProvider;

/// Discarded when nothing watches it; the record subscription ends with it.
extern const state::NotifierProvider<DownloadManagerController> downloadManagerControllerProvider;

} // namespace tolvex::downloader
