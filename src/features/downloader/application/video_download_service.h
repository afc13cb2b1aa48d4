#pragma once

#include "core/state/container.h"
#include "features/downloader/application/download_task_source.h"
#include "features/downloader/application/video_mosaic_processor.h"
#include "features/downloader/platform/download_manager.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace tolvex::downloader {

/// The one way the application downloads uploaded recordings: turns an upload record into a
/// download task in "Downloads" of the documents folder, raises the started, completed and
/// failed notifications, and hands every completed download to the mosaic burn-in, one job at a
/// time and each task once per run unless retried. The burn-in's outcome is stored with the task
/// and a failed one has a notification of its own. A burn-in needs the device's mosaic from the
/// service, so it runs only while the operator is signed in: one whose mosaic cannot be had stays
/// pending and waits, as those a previous run left pending do, for the next sign-in or a retry;
/// signed in, the fetch is tried again every 30 s until the service gives it.
class VideoDownloadService final : public DownloadTaskSource
{
public:
    VideoDownloadService(state::Container &container, std::shared_ptr<DownloadManager> manager,
        std::shared_ptr<TranscodingKit> kit, VideoMosaicProcessor::ChannelMosaicLoader loader,
        QString documentsFolder);
    ~VideoDownloadService() override;

    /// Listens to the manager's status updates, then starts it and queues pending burn-ins.
    void start();

    state::Task<bool> startDownload(
        hub::ApiVideoHistoryFileVo fileVo, QString deviceName, QString channelName) override;
    state::Task<bool> pauseDownload(DownloadTask task) override;
    state::Task<bool> resumeDownload(DownloadTask task) override;
    state::Task<bool> cancelDownload(QString taskId) override;
    state::Task<bool> deleteTask(QString taskId) override;
    state::Task<bool> retryMosaic(QString taskId) override;
    state::Task<std::optional<QList<TaskRecord>>> getAllTasks() override;
    state::Task<std::optional<QString>> startAfresh() override;
    QMetaObject::Connection subscribeRecords(
        QObject *context, std::function<void(const TaskRecord &)> onRecord) override;

private:
    state::Task<void> init();
    /// The manager's records; none, and a debug line, when they cannot be read.
    state::Task<std::optional<QList<TaskRecord>>> recordsOrNone();
    void handleStatusUpdate(const TaskRecord &record);
    void enqueueMosaicProcessing(const TaskRecord &record);
    /// Queues the burn-ins that wait for a session, when one is signed in.
    void releaseWaitingJobs();
    /// Lets the queued burn-ins run once the start-up clean-up is over.
    void releaseJobs();
    void runNextMosaicJob();
    state::Task<void> processMosaicForTask(TaskRecord record);
    state::Task<MosaicState> burnIn(const TaskRecord &record);
    void setTranscoding(const QString &taskId, bool on);

    state::Container &m_container;
    std::shared_ptr<DownloadManager> m_manager;
    std::shared_ptr<TranscodingKit> m_kit;
    VideoMosaicProcessor m_mosaicProcessor;
    QString m_documentsFolder;
    QSet<QString> m_mosaicQueued;
    QList<TaskRecord> m_mosaicQueue;
    /// Burn-ins held back until the operator is signed in, by task id.
    QHash<QString, TaskRecord> m_waitingForSession;
    bool m_signedIn = false;
    /// Until the start-up clean-up is over, no burn-in runs.
    bool m_jobsHeld = true;
    /// The next fetch of the mosaics that the service did not give.
    state::TimerHandle m_fetchRetry;
    state::Subscription m_session;
    state::Task<void> m_job;
    /// The task whose burn-in m_job runs, empty once its outcome is stored.
    QString m_runningJob;
    state::Task<void> m_init;
    QObject m_context;
};

} // namespace tolvex::downloader
