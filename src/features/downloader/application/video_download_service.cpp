/*
 * Takes a recording from its upload record to a masked file. startDownload checks the record and
 * enqueues a task; the manager's status signal brings the completed record to
 * enqueueMosaicProcessing, which parks it until sign-in or queues it, and runNextMosaicJob burns
 * in one record at a time. These steps share the queue, the parked records and the id of the
 * running job. The queue is held until init, begun by start(), has cleaned up after the last run.
 * Outcomes are stored through the manager, which lets the next start see what was cut off.
 */
#include "features/downloader/application/video_download_service.h"

#include "core/routing/router_listenable.h"
#include "core/services/notification_service_provider.h"
#include "core/state/container.h"
#include "features/downloader/application/fleet_links.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/domain/download_file_name.h"
#include "features/downloader/domain/download_meta_data.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace tolvex::downloader {

namespace {

// Serves both the check of the file name and the task's directory, which must mean the same
// folder.
const QString kDownloadsFolder = QStringLiteral("Downloads");
/// How long a burn-in whose mosaic the service did not give waits before it asks again.
constexpr state::Duration kMosaicFetchRetry = std::chrono::seconds(30);

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// The processor receives a reference to *m_kit, so m_kit has to stay declared before
// m_mosaicProcessor.
VideoDownloadService::VideoDownloadService(state::Container &container,
    std::shared_ptr<DownloadManager> manager, std::shared_ptr<TranscodingKit> kit,
    VideoMosaicProcessor::ChannelMosaicLoader loader, QString documentsFolder)
    : m_container(container),
      m_manager(std::move(manager)),
      m_kit(std::move(kit)),
      m_mosaicProcessor(std::move(loader), *m_kit),
      m_documentsFolder(std::move(documentsFolder))
{ }

// m_context is the last member and so the first destroyed, which cuts the status connection and
// drops a pending singleShot while the other members still exist.
VideoDownloadService::~VideoDownloadService() = default;

void VideoDownloadService::start()
{
    // The stored task doubles as the mark that the service was started, so a second call does
    // nothing.
    if (m_init)
        return;
    m_init = init();
    m_init.start([](std::exception_ptr) {});
}

state::Task<void> VideoDownloadService::init()
{
    qDebug().noquote() << "VideoDownloadService: _init";
    // Before the start, so that no status of a task enqueued again at start is missed.
    QObject::connect(m_manager.get(), &DownloadManager::statusChanged, &m_context,
        [this](const TaskRecord &record) { handleStatusUpdate(record); });
    m_session = m_container.listen(
        routing::signedInStateProvider,
        [this](const state::AsyncValue<bool> &signedIn) {
            // A session still loading or in error counts as signed out: burn-ins wait for a
            // definite true.
            m_signedIn = signedIn.isData() && signedIn.value();
            releaseWaitingJobs();
        },
        true);
    if (!co_await m_manager->start()) {
        qDebug().noquote() << "VideoDownloadService: the download manager did not start";
        releaseJobs();
        co_return;
    }
    // Records that cannot be read count as an empty list here: there is nothing to clean up, but
    // the hold on the queue is still lifted below.
    const auto records = co_await recordsOrNone();
    QList<TaskRecord> cutOff;
    for (const TaskRecord &record : records.value_or(QList<TaskRecord>())) {
        if (record.status != DownloadStatus::Complete)
            continue;
        const QString path = record.task.filePath();
        if (record.mosaic == MosaicState::Replacing) {
            // Its output was whole when this was stored: encoding the download again would mask
            // an already masked file a second time.
            const bool replaced = VideoMosaicProcessor::finishReplacing(path);
            // Has to follow finishReplacing, since it deletes the very outputs that
            // finishReplacing could move into place.
            VideoMosaicProcessor::removeLeftovers(path);
            co_await m_manager->setMosaicState(
                record.task.taskId, replaced ? MosaicState::Done : MosaicState::Failed);
        } else if (record.mosaic == MosaicState::Pending) {
            // A burn-in cut off by the end of the last run: what it left is of no use.
            VideoMosaicProcessor::removeLeftovers(path);
            cutOff.append(record);
        }
    }
    // Only now, since the clean-up takes every mask file in the folder, a running job's as well.
    releaseJobs();
    // A record whose completion signal has already queued it in this run is dropped by the check
    // on m_mosaicQueued.
    for (const TaskRecord &record : std::as_const(cutOff))
        enqueueMosaicProcessing(record);
}

void VideoDownloadService::releaseJobs()
{
    // Jobs queued during the hold were turned away by runNextMosaicJob, so the queue needs this
    // push once the flag is down.
    m_jobsHeld = false;
    runNextMosaicJob();
}

state::Task<bool> VideoDownloadService::startDownload(
    hub::ApiVideoHistoryFileVo fileVo, QString deviceName, QString channelName)
{
    // A record without an address becomes an empty URL and is refused on the next line.
    const QUrl url(fileVo.fileUrl.value_or(QString()));
    if (url.isEmpty() || !isWebAddress(url))
        co_return false;
    const QString folder = QDir(m_documentsFolder).filePath(kDownloadsFolder);
    const QString wanted = downloadFileName(
        fileVo, fileVo.channelId ? std::optional<QString>(channelLabel(*fileVo.channelId)) : std::nullopt);
    // The name is built from the upload record, so it is tested against the folder before a path
    // is made from it.
    if (!staysInside(folder, wanted))
        co_return false;
    // A second download of the same upload gets a name of its own instead of sharing the file.
    const auto records = co_await recordsOrNone();
    // Without the records, a name taken by a task that has no file yet would go unnoticed, so the
    // download is refused.
    if (!records)
        co_return false;
    // Paths are cleaned on both sides of the comparison, so that "a/./b.mp4" and "a/b.mp4" count
    // as the same file.
    QSet<QString> used;
    for (const TaskRecord &record : *records)
        used.insert(QDir::cleanPath(record.task.filePath()));
    // A name is taken when a record uses it, or when the file or its ".part" exists:
    // "CH3.mp4.part" alone is enough to rule out "CH3.mp4".
    const QString name = freeFileName(wanted, [&](const QString &candidate) {
        const QString path = QDir::cleanPath(QDir(folder).filePath(candidate));
        return used.contains(path) || QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".part"));
    });
    DownloadTask task;
    task.url = url;
    task.baseDirectory = m_documentsFolder;
    task.directory = kDownloadsFolder;
    task.filename = name;
    // Moves fileVo away, so this must come after the address and the name were taken from it.
    // burnIn later reads the device and channel ids back from this text.
    task.metaData
        = DownloadMetaData {std::move(fileVo), std::move(deviceName), std::move(channelName)}.toJsonText();
    co_return co_await m_manager->enqueue(std::move(task));
}

state::Task<bool> VideoDownloadService::pauseDownload(DownloadTask task)
{
    // Refused here without asking the manager, so the caller gets the same false as for a pause
    // that did not succeed.
    if (!task.allowPause)
        co_return false;
    co_return co_await m_manager->pause(task.taskId);
}

state::Task<bool> VideoDownloadService::resumeDownload(DownloadTask task)
{
    return m_manager->resume(task.taskId);
}

state::Task<bool> VideoDownloadService::cancelDownload(QString taskId)
{
    return m_manager->cancel({taskId});
}

state::Task<bool> VideoDownloadService::deleteTask(QString taskId)
{
    return m_manager->deleteRecord(taskId);
}

state::Task<std::optional<QList<TaskRecord>>> VideoDownloadService::getAllTasks()
{
    return m_manager->allRecords();
}

state::Task<std::optional<QString>> VideoDownloadService::startAfresh()
{
    return m_manager->startAfresh();
}

// Lets callers tell unreadable records from an empty list: startDownload refuses on nullopt, while
// init and retryMosaic go on as if there were no records.
state::Task<std::optional<QList<TaskRecord>>> VideoDownloadService::recordsOrNone()
{
    try {
        // The await has to stand inside the try: returning the manager's task as getAllTasks does
        // would let its exception pass this handler.
        co_return co_await m_manager->allRecords();
    } catch (const std::exception &error) {
        qDebug().noquote() << "VideoDownloadService: cannot read the task records: " << error.what();
        co_return std::nullopt;
    }
}

QMetaObject::Connection VideoDownloadService::subscribeRecords(
    QObject *context, std::function<void(const TaskRecord &)> onRecord)
{
    // The connection ends when context is destroyed, or earlier if the caller disconnects the
    // returned handle.
    return QObject::connect(m_manager.get(), &DownloadManager::recordWritten, context, std::move(onRecord));
}

void VideoDownloadService::handleStatusUpdate(const TaskRecord &record)
{
    const std::shared_ptr<NotificationService> notifications = m_container.read(notificationServiceProvider);
    // The id comes from the task id, so the notices of one task, including the later one for a
    // failed burn-in, share it.
    const qint32 id = NotificationService::notificationId(record.task.taskId);
    const QString &title = record.task.filename;
    switch (record.status) {
    case DownloadStatus::Enqueued:
    case DownloadStatus::Running:
        notifications->showDownloadStarted(id, title);
        break;
    case DownloadStatus::Complete:
        // Can be reached again for the same task; enqueueMosaicProcessing sorts out repeats.
        enqueueMosaicProcessing(record);
        notifications->showDownloadCompleted(id, title);
        break;
    case DownloadStatus::NotFound:
    case DownloadStatus::Failed:
        notifications->showDownloadFailed(id, title);
        break;
    case DownloadStatus::Canceled:
    case DownloadStatus::WaitingToRetry:
    case DownloadStatus::Paused:
        break;
    }
}

// Entry point for new completions, cut-off jobs and released ones. An id stays in m_mosaicQueued
// after its job has ended, which stops a second burn-in in the same run; a pending outcome or a
// retry takes it out again.
void VideoDownloadService::enqueueMosaicProcessing(const TaskRecord &record)
{
    const QString &taskId = record.task.taskId;
    if (m_mosaicQueued.contains(taskId))
        return;
    if (!m_signedIn) {
        // Keyed by task id, so parking a task twice keeps just the latest record.
        m_waitingForSession.insert(taskId, record);
        return;
    }
    m_waitingForSession.remove(taskId);
    m_mosaicQueued.insert(taskId);
    m_mosaicQueue.append(record);
    runNextMosaicJob();
}

void VideoDownloadService::releaseWaitingJobs()
{
    if (!m_signedIn)
        return;
    // The hash is emptied before the loop because enqueueMosaicProcessing removes entries from
    // m_waitingForSession, which must not change while it is being walked.
    for (const TaskRecord &record : std::exchange(m_waitingForSession, {}))
        enqueueMosaicProcessing(record);
}

// Answers true once the task is pending again and either queued or parked for the next sign-in. A
// task in the queue or being burnt in is refused, as is one whose record does not qualify.
state::Task<bool> VideoDownloadService::retryMosaic(QString taskId)
{
    // Searches the queue itself, since m_mosaicQueued also holds the ids of finished tasks, and
    // those may be retried.
    const bool queued = std::any_of(m_mosaicQueue.cbegin(), m_mosaicQueue.cend(),
                                    [&](const TaskRecord &record) { return record.task.taskId == taskId; });
    if (queued || m_runningJob == taskId)
        co_return false;
    const auto records = co_await recordsOrNone();
    for (TaskRecord record : records.value_or(QList<TaskRecord>())) {
        // Done and NotNeeded are passed over: burning in a finished file again would mask it
        // twice.
        if (record.task.taskId != taskId || record.status != DownloadStatus::Complete
            || (record.mosaic != MosaicState::Failed && record.mosaic != MosaicState::Pending))
            continue;
        record.mosaic = MosaicState::Pending;
        // Stored first, so that the row shows the burn-in under way and a kill keeps it pending.
        if (!co_await m_manager->setMosaicState(taskId, MosaicState::Pending))
            co_return false;
        // Without this, enqueueMosaicProcessing would return at its first check and the retry
        // would do nothing.
        m_mosaicQueued.remove(taskId);
        // Parking first covers both cases: signed in, the release queues it at once; signed out,
        // it stays parked.
        m_waitingForSession.insert(taskId, record);
        releaseWaitingJobs();
        co_return true;
    }
    co_return false;
}

void VideoDownloadService::runNextMosaicJob()
{
    // m_job stays set from the start of a job until the timer below clears it, which keeps
    // burn-ins to one at a time.
    if (m_jobsHeld || m_job || m_mosaicQueue.isEmpty())
        return;
    const QString taskId = m_mosaicQueue.first().task.taskId;
    // Set before the job starts, because the record leaves the queue on the next line and
    // retryMosaic could no longer find it there.
    m_runningJob = taskId;
    m_job = processMosaicForTask(m_mosaicQueue.takeFirst());
    m_job.start([this, taskId](std::exception_ptr error) {
        if (error)
            qDebug().noquote() << "VideoDownloadService: mosaic queue error for " + taskId + ": "
                    + state::logText(error);
        // The next job starts outside the frame that ends here.
        QTimer::singleShot(0, &m_context, [this] {
            m_job = {};
            // Already empty after a normal end; this covers a job that ended with an exception,
            // for instance while its outcome was being stored.
            m_runningJob.clear();
            runNextMosaicJob();
        });
    });
}

// Takes the record by value so that it lives in this frame; burnIn holds a reference to it across
// its waits.
state::Task<void> VideoDownloadService::processMosaicForTask(TaskRecord record)
{
    const QString taskId = record.task.taskId;
    // Failed is the starting value, so an exception such as a mask that cannot be written ends as
    // a failed burn-in.
    MosaicState outcome = MosaicState::Failed;
    try {
        outcome = co_await burnIn(record);
    } catch (const std::exception &error) {
        qDebug().noquote() << "VideoDownloadService: mosaic failed for task " + taskId + ": " + error.what();
    }
    // Runs for each outcome, also when burnIn returned before setting the mark; setTranscoding
    // ignores a mark that is not there.
    setTranscoding(taskId, false);
    if (outcome == MosaicState::Pending) {
        // The mosaic could not be had from the service: the job waits for the next sign-in, a
        // retry, or the next try of the fetch, instead of leaving the file unmasked for good.
        m_mosaicQueued.remove(taskId);
        m_waitingForSession.insert(taskId, record);
        m_runningJob.clear();
        // One timer serves all parked jobs: if one job fails at 0 s and another at 5 s, both are
        // released at 30 s.
        if (!m_fetchRetry) {
            m_fetchRetry = state::TimerHandle(m_container.clock(), kMosaicFetchRetry, [this] {
                // Emptied so that a job whose fetch fails again can set a new timer.
                m_fetchRetry = {};
                releaseWaitingJobs();
            });
        }
        // Leaves before the store and the notification below: a pending job has no outcome yet.
        co_return;
    }
    co_await m_manager->setMosaicState(taskId, outcome);
    // From here a retry may queue the task again: its outcome is stored.
    m_runningJob.clear();
    if (outcome == MosaicState::Failed) {
        m_container.read(notificationServiceProvider)
            ->showMosaicFailed(NotificationService::notificationId(taskId), record.task.filename);
    }
}

state::Task<MosaicState> VideoDownloadService::burnIn(const TaskRecord &record)
{
    const QString &taskId = record.task.taskId;
    if (record.task.metaData.isEmpty()) {
        qDebug().noquote() << "VideoDownloadService: missing metaData for task " + taskId;
        co_return MosaicState::Failed;
    }
    const hub::ApiVideoHistoryFileVo fileVo = DownloadMetaData::fromJsonText(record.task.metaData).fileVo;
    // The device id is needed to fetch the mosaic, the channel id to pick the grid out of it.
    if (!fileVo.deviceId || !fileVo.channelId) {
        qDebug().noquote() << "VideoDownloadService: missing deviceId/channelId for task " + taskId;
        co_return MosaicState::Failed;
    }
    const QString path = record.task.filePath();
    // Set after the checks, so a record refused above is not shown as being transcoded.
    setTranscoding(taskId, true);
    // The processor awaits this callback between flushing the output and renaming it. The stored
    // Replacing tells init after a cut-off that the output was whole. taskId is captured as a
    // copy.
    co_return co_await m_mosaicProcessor.process(*fileVo.channelId, *fileVo.deviceId, path,
        [this, taskId]() { return m_manager->setMosaicState(taskId, MosaicState::Replacing); });
}

// Touches the set just when the mark really changes, which spares listeners an update with an
// equal set.
void VideoDownloadService::setTranscoding(const QString &taskId, bool on)
{
    auto &ids = m_container.notifier(transcodingTaskIdsProvider);
    if (on && !ids.isTranscoding(taskId))
        ids.add(taskId);
    else if (!on && ids.isTranscoding(taskId))
        ids.remove(taskId);
}

} // namespace tolvex::downloader
