#pragma once

#include "features/downloader/platform/download_manager.h"
#include "features/downloader/platform/task_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace tolvex::downloader {

/// The download manager's side in its worker thread: owns the database connection, the network
/// access manager and the running downloads. Every method runs on the worker thread.
class DownloadWorker final : public QObject
{
public:
    DownloadWorker(DownloadManagerOptions options, DownloadManager *manager);
    ~DownloadWorker() override;

    bool start();
    /// After a start that found the database unsound: sets its file aside and starts on a new
    /// one; answers where the old file is now, or none.
    std::optional<QString> startAfresh();
    bool enqueue(DownloadTask task);
    bool pause(const QString &taskId);
    bool resume(const QString &taskId);
    bool cancel(const QStringList &taskIds);
    /// Throws, with the reason, when the database could not be opened.
    std::optional<QList<TaskRecord>> allRecords() const;
    bool deleteRecord(const QString &taskId);
    bool setMosaicState(const QString &taskId, MosaicState mosaic);

private:
    enum class Stop { None, Pause, Cancel, Stall };
    /// Which streams a committed record goes to besides the record stream.
    enum class Event { Status, Progress, RecordOnly };
    struct Active
    {
        TaskRecord record;
        QPointer<QNetworkReply> reply;
        std::unique_ptr<QFile> part;
        qint64 offset = 0;
        bool checkedAnswer = false;
        Stop stop = Stop::None;
        QElapsedTimer sinceProgress;
        /// Runs out when the server sends nothing for the stall timeout.
        std::unique_ptr<QTimer> stall;
    };

    void request(TaskRecord record, qint64 offset);
    /// False when the answer made the download start again from zero.
    bool onHeaders(Active &active);
    void onData(Active &active);
    void onFinished(const QString &taskId);
    void complete(Active &active);
    void end(Active &active, DownloadStatus status, const QString &failure);
    void restartFromZero(Active &active);
    bool commit(const TaskRecord &record, Event event);
    void requeueCutOff();
    void cleanUp(QStringList ids);
    static QString partPath(const DownloadTask &task);

    DownloadManagerOptions m_options;
    QPointer<DownloadManager> m_manager;
    TaskDatabase m_database;
    QNetworkAccessManager *m_network = nullptr;
    /// Why the database could not be opened; empty when it is open or not tried yet.
    QString m_openError;
    QHash<QString, std::shared_ptr<Active>> m_active;
    /// Where every download's bytes pass from its reply to its part file, a chunk at a time.
    QByteArray m_chunk;
};

} // namespace tolvex::downloader
