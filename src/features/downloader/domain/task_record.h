#pragma once

#include "features/downloader/domain/download_status.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace tolvex::downloader {

/// One unit of work of the download manager: a plain GET of `url` into
/// `baseDirectory`/`directory`/`filename`.
struct DownloadTask
{
    QString taskId;
    QUrl url;
    QString baseDirectory;
    QString directory;
    QString filename;
    QString group = QStringLiteral("default");
    bool allowPause = true;
    /// Opaque text of the caller, kept with the record.
    QString metaData;
    QDateTime creationTime;

    /// baseDirectory, directory and filename joined.
    QString filePath() const;
    /// Field by field; texts and the address that share their data are equal without reading
    /// it. The records of one task share them (the manager hands on copies of the task it
    /// holds), so telling a progress step from a change costs pointer comparisons.
    bool operator==(const DownloadTask &other) const;
};

/// A task's row in the manager's database as the last write left it.
struct TaskRecord
{
    DownloadTask task;
    DownloadStatus status = DownloadStatus::Enqueued;
    /// 0..1 while running, 1 when complete, the negative marks of progressMarkOf when failed.
    double progress = 0.0;
    /// The size the server announced, -1 when unknown.
    qint64 expectedFileSize = -1;
    /// Why the task failed, empty otherwise.
    QString failure;
    MosaicState mosaic = MosaicState::NotNeeded;

    bool operator==(const TaskRecord &) const = default;
    /// Paused, or failed because the server stopped sending: it continues from its partial file.
    bool resumable() const
    {
        return status == DownloadStatus::Paused || (status == DownloadStatus::Failed && failure == kStalledFailure);
    }
    /// Cancel turns it into a canceled task; any other final task stays as it is.
    bool cancelable() const { return !isFinal(status) || resumable(); }
};

} // namespace tolvex::downloader
