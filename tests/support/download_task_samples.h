#pragma once

#include "features/downloader/application/download_task_source.h"
#include "features/downloader/domain/download_meta_data.h"

#include <QTimer>

#include <functional>
#include <stdexcept>

namespace tolvex::testing {

/// Resumes on the next turn of the event loop, as the download manager's worker answers.
struct NextTurn
{
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle) { QTimer::singleShot(0, [handle] { handle.resume(); }); }
    void await_resume() const {}
};

/// A download source that answers every read with its records on the next turn, hands its
/// record stream to write() and remembers the cancels, deletions and burn-in retries asked of
/// it. Cancel of a task it wrote and that is not final writes the canceled record before it
/// answers, as the download manager does.
class ListedTaskSource final : public downloader::DownloadTaskSource
{
public:
    QList<downloader::TaskRecord> records;
    QStringList canceled;
    QStringList deleted;
    QStringList retried;
    /// How many times the whole task list was read.
    int reads = 0;
    /// Why the task list cannot be read, while it cannot; startAfresh() keeps it as keptAs.
    QString unreadable;
    QString keptAs = QStringLiteral("/data/download_tasks.sqlite.unreadable-1");

    /// Sends record down the stream, as the manager's database does after a write.
    void write(const downloader::TaskRecord &record)
    {
        m_written.insert(record.task.taskId, record);
        if (m_onRecord)
            m_onRecord(record);
    }

    state::Task<bool> startDownload(hub::ApiVideoHistoryFileVo, QString, QString) override { co_return true; }
    state::Task<bool> pauseDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> resumeDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> cancelDownload(QString taskId) override
    {
        canceled.append(taskId);
        if (const auto found = m_written.constFind(taskId);
            found != m_written.cend() && found->cancelable()) {
            downloader::TaskRecord record = *found;
            record.status = downloader::DownloadStatus::Canceled;
            record.progress = downloader::progressMarkOf(record.status, record.progress);
            write(record);
        }
        co_return true;
    }
    state::Task<std::optional<QString>> startAfresh() override
    {
        if (unreadable.isEmpty())
            co_return std::nullopt;
        unreadable.clear();
        records.clear();
        co_return keptAs;
    }
    state::Task<bool> retryMosaic(QString taskId) override
    {
        retried.append(taskId);
        co_return true;
    }
    state::Task<bool> deleteTask(QString taskId) override
    {
        deleted.append(taskId);
        co_return true;
    }
    state::Task<std::optional<QList<downloader::TaskRecord>>> getAllTasks() override
    {
        ++reads;
        co_await NextTurn{};
        if (!unreadable.isEmpty())
            throw std::runtime_error(unreadable.toStdString());
        co_return records;
    }
    QMetaObject::Connection subscribeRecords(
        QObject *, std::function<void(const downloader::TaskRecord &)> onRecord) override
    {
        m_onRecord = std::move(onRecord);
        return {};
    }

private:
    std::function<void(const downloader::TaskRecord &)> m_onRecord;
    QHash<QString, downloader::TaskRecord> m_written;
};

/// The record of the n-th sample download: made n minutes before noon on 2026-03-07, of a
/// 15-minute segment of device 86203000004xxxx, with a file of 20.5 + 7n MB.
inline downloader::TaskRecord sampleDownloadTask(int n, downloader::DownloadStatus status, double progress,
                                                 const QString &deviceName, int channel,
                                                 downloader::MosaicState mosaic = downloader::MosaicState::NotNeeded)
{
    downloader::TaskRecord record;
    record.task.taskId = QStringLiteral("T%1").arg(n);
    record.task.url = QUrl(QStringLiteral("http://127.0.0.1:18080/files/T%1.mp4").arg(n));
    record.task.creationTime = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).addSecs(-60 * n);
    hub::ApiVideoHistoryFileVo file;
    file.deviceId = QString::number(862030000041000LL + n);
    file.channelId = channel;
    const QDateTime start = QDateTime(QDate(2026, 3, 7), QTime(10, 10)).addSecs(60 * (n % 600));
    file.fileStartTime = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    file.fileEndTime = start.addSecs(15 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    file.fileSize = 20.5 + (n % 90) * 7;
    record.task.metaData =
        downloader::DownloadMetaData{file, deviceName, QStringLiteral("CH%1").arg(channel)}.toJsonText();
    record.status = status;
    record.progress = progress;
    record.mosaic = mosaic;
    return record;
}

} // namespace tolvex::testing
