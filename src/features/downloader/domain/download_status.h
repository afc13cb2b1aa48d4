#pragma once

#include <QString>

namespace tolvex::downloader {

/// A download task's status, in the download manager's order (lists sort by it; the database
/// stores its number). Complete, not found, failed and canceled are final.
enum class DownloadStatus { Enqueued, Running, Complete, NotFound, Failed, Canceled, WaitingToRetry, Paused };

inline bool isFinal(DownloadStatus status)
{
    return status == DownloadStatus::Complete || status == DownloadStatus::NotFound
        || status == DownloadStatus::Failed || status == DownloadStatus::Canceled;
}

/// The progress the manager writes with a status: the failure statuses and waiting to retry
/// have their own negative marks; others keep the progress they had.
inline double progressMarkOf(DownloadStatus status, double progress)
{
    switch (status) {
    case DownloadStatus::Complete:
        return 1.0;
    case DownloadStatus::NotFound:
        return -3.0;
    case DownloadStatus::Failed:
        return -1.0;
    case DownloadStatus::Canceled:
        return -2.0;
    case DownloadStatus::WaitingToRetry:
        return -4.0;
    case DownloadStatus::Enqueued:
    case DownloadStatus::Running:
    case DownloadStatus::Paused:
        break;
    }
    return progress;
}

/// The failure of a transfer that the server stopped feeding: its partial file is kept, and it
/// resumes from there as a paused task does.
inline const QString kStalledFailure = QStringLiteral("no data received in time");

/// What happened to a completed download's privacy mosaic. Pending is written together with the
/// completion, so that a burn-in cut off by the end of a run is found again at the next start.
/// Replacing is written once the burnt-in output is whole on disk, before it takes the download's
/// place: a start that finds it finishes the swap instead of encoding the file again.
enum class MosaicState { NotNeeded, Pending, Done, Failed, Replacing };

} // namespace tolvex::downloader
