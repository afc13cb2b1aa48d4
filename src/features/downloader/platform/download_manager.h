#pragma once

#include "features/downloader/domain/task_record.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <optional>

namespace tolvex::state {
// Declared only: moc cannot parse the coroutine headers.
template<class T> class Task;
} // namespace tolvex::state

namespace tolvex::downloader {

class DownloadWorker;

/// Settings of a download manager; the times are parameters so that tests can shorten them.
struct DownloadManagerOptions
{
    /// The SQLite task database.
    QString databasePath;
    /// The wall clock that dates new tasks and the clean-up at start.
    std::function<QDateTime()> wallClock = [] { return QDateTime::currentDateTimeUtc(); };
    /// How long after start the tasks cut off by the end of the previous run are enqueued again.
    std::chrono::milliseconds restartDelay {5000};
    /// Records older than this are deleted at start ...
    std::chrono::hours maxAge {24 * 10};
    /// ... and all beyond this many newest ...
    int maxRecords = 500;
    /// ... one after another, this far apart.
    std::chrono::milliseconds cleanupSpacing {200};
    /// Progress reaches the database and the streams at most this often per task.
    std::chrono::milliseconds progressInterval {250};
    /// A transfer that receives nothing for this long fails, resumable (kStalledFailure).
    std::chrono::milliseconds stallTimeout {60000};
};

/// Background HTTP downloads with a persistent task database. Downloads and the database run in
/// a worker thread with its own QNetworkAccessManager (nothing of the service's session reaches
/// file hosts); answers and stream events arrive on the thread that made the manager, in the
/// order the worker produced them. A download goes to "<file>.part" and is renamed into place
/// when complete; the completion is then committed with the mosaic state pending. Each status is
/// committed before it is reported, so a kill at any moment loses no record and no finished file.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    explicit DownloadManager(DownloadManagerOptions options, QObject *parent = nullptr);
    /// Stops the worker; downloads in progress are cut off and resume as re-enqueued next start.
    ~DownloadManager() override;

    /// Opens the database; restartDelay later re-enqueues cut-off tasks, then cleans up once.
    state::Task<bool> start();
    /// After a start that found the database unsound: keeps its file aside, untouched, and
    /// starts on a new one; answers the kept file's path, or none.
    state::Task<std::optional<QString>> startAfresh();
    /// Accepts http and https tasks whose id is new or final; the task id and creation time are
    /// filled in when empty.
    state::Task<bool> enqueue(DownloadTask task);
    /// False when the task is not running or does not allow pausing.
    state::Task<bool> pause(QString taskId);
    /// Continues a paused task, or one whose server stopped sending, from its partial file (Range
    /// with If-Range); false for any other task.
    state::Task<bool> resume(QString taskId);
    state::Task<bool> cancel(QStringList taskIds);
    /// Every record, oldest first; none when the database cannot be read, and an error with the
    /// reason when it could not be opened.
    state::Task<std::optional<QList<TaskRecord>>> allRecords();
    /// Deletes a record; its file stays.
    state::Task<bool> deleteRecord(QString taskId);
    state::Task<bool> setMosaicState(QString taskId, MosaicState mosaic);

signals:
    /// The update stream: a task's new status ...
    void statusChanged(const tolvex::downloader::TaskRecord &record);
    /// ... and its progress steps.
    void progressChanged(const tolvex::downloader::TaskRecord &record);
    /// The record stream: every record written to the database.
    void recordWritten(const tolvex::downloader::TaskRecord &record);

private:
    template<class T> state::Task<T> call(std::function<T(DownloadWorker &)> work);

    QThread m_thread;
    DownloadWorker *m_worker;
};

} // namespace tolvex::downloader
