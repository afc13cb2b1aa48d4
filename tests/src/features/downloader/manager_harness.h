/*
 * Sets up what a download manager needs for a test and records what it reports. The constructor
 * writes the served bytes to a file and hands it to the hub; open() then creates the manager,
 * connects the recorders and starts it. Tasks from task() point at the hub and save under the
 * temporary folder, where downloaded() finds them again. The wait methods poll the recorded lists,
 * so they need open() to have run.
 */
#pragma once

#include "clips.h"
#include "features/downloader/platform/download_manager.h"
#include "support/run_task.h"
#include "testhub/test_hub.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tolvex::testing {

/// A download manager on a fresh database in a temporary folder, a hub serving one file, and
/// every status the manager reported.
struct ManagerHarness
{
    QTemporaryDir dir;
    testhub::TestHub hub;
    QByteArray served;
    // Declared after dir and hub and therefore destroyed before them, while the folder and the
    // server still exist.
    std::unique_ptr<downloader::DownloadManager> manager;
    QList<downloader::TaskRecord> statuses;
    QList<downloader::TaskRecord> records;

    explicit ManagerHarness(QByteArray file = patternBytes(1 << 20)) : served(std::move(file))
    {
        // Port 0 lets the system pick a free port, so task() has to build its URL from
        // hub.origin().
        hub.listen(0);
        const QString clip = dir.filePath(QStringLiteral("served.bin"));
        QFile out(clip);
        out.open(QIODevice::WriteOnly);
        out.write(served);
        // Closing flushes the buffered bytes, so the file is complete before the hub is told of
        // it.
        out.close();
        hub.setClip(clip);
    }

    downloader::DownloadManagerOptions options() const
    {
        // The restart delay of 100 s exceeds the 30 s default of waitForStatus, so a delayed
        // restart does not fall into such a wait. The other two intervals are short to keep tests
        // quick.
        return {.databasePath = dir.filePath(QStringLiteral("db/tasks.sqlite")),
            .restartDelay = std::chrono::milliseconds(100000),
            .cleanupSpacing = std::chrono::milliseconds(1),
            .progressInterval = std::chrono::milliseconds(20)};
    }

    void open(downloader::DownloadManagerOptions settings)
    {
        manager = std::make_unique<downloader::DownloadManager>(std::move(settings));
        // Connected before start(), so that what the manager reports while starting is recorded
        // too. The lists are not cleared here: after a second open() they still hold the earlier
        // manager's entries.
        QObject::connect(manager.get(), &downloader::DownloadManager::statusChanged,
            [this](const downloader::TaskRecord &record) { statuses.append(record); });
        QObject::connect(manager.get(), &downloader::DownloadManager::recordWritten,
            [this](const downloader::TaskRecord &record) { records.append(record); });
        runTask(manager->start());
    }

    downloader::DownloadTask task(
        const QString &id, const QString &path = QStringLiteral("/files/T1.mp4")) const
    {
        downloader::DownloadTask task;
        task.taskId = id;
        task.url = QUrl(hub.origin().toString() + path);
        task.baseDirectory = dir.path();
        task.directory = QStringLiteral("Downloads");
        task.filename = id + QStringLiteral(".mp4");
        return task;
    }

    QString downloaded(const QString &id) const
    {
        return QDir(dir.filePath(QStringLiteral("Downloads"))).filePath(id + QStringLiteral(".mp4"));
    }

    QByteArray contents(const QString &path) const
    {
        QFile file(path);
        // A file that cannot be opened gives the same empty result as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// The last status reported for the task.
    std::optional<downloader::DownloadStatus> statusOf(const QString &id) const
    {
        for (qsizetype i = statuses.size() - 1; i >= 0; --i) {
            if (statuses[i].task.taskId == id)
                return statuses[i].status;
        }
        return std::nullopt;
    }

    bool waitForStatus(const QString &id, downloader::DownloadStatus status, int waitMs = 30'000)
    {
        // Compares only the latest status, so a status that another soon replaces can be missed
        // between two checks. Before the first report the empty optional equals no status.
        return waitUntil([&] { return statusOf(id) == status; }, waitMs);
    }

    /// Waits until the task's written progress passes `fraction`.
    bool waitForProgress(const QString &id, double fraction)
    {
        return waitUntil([&] {
            // Searches the whole history, so a value once passed still counts after the progress
            // has fallen back or the task has ended.
            for (const auto &record : records) {
                if (record.task.taskId == id && record.progress > fraction)
                    return true;
            }
            return false;
        });
    }
};

} // namespace tolvex::testing
