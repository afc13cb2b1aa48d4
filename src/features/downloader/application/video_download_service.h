#pragma once

#include "features/downloader/application/download_task_source.h"
#include "features/downloader/application/video_mosaic_processor.h"
#include "features/downloader/platform/download_manager.h"

#include <QSet>

#include <memory>

namespace tolvex::state {
class Container;
}

namespace tolvex::downloader {

/// The one way the application downloads uploaded recordings: turns an upload record into a
/// download task in "Downloads" of the documents folder, raises the started, completed and
/// failed notifications, and hands every completed download to the mosaic burn-in, one job at a
/// time and each task once per run. The burn-in's outcome is stored with the task; tasks whose
/// burn-in a previous run left pending are queued again at start.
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
    state::Task<std::optional<QList<TaskRecord>>> getAllTasks() override;
    QMetaObject::Connection subscribeRecords(
        QObject *context, std::function<void(const TaskRecord &)> onRecord) override;

    /// No burn-in runs or waits.
    bool mosaicIdle() const { return !m_job && m_mosaicQueue.isEmpty(); }

private:
    state::Task<void> init();
    void handleStatusUpdate(const TaskRecord &record);
    void enqueueMosaicProcessing(const TaskRecord &record);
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
    state::Task<void> m_job;
    state::Task<void> m_init;
    QObject m_context;
};

} // namespace tolvex::downloader
