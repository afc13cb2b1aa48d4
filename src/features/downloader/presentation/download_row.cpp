#include "features/downloader/presentation/download_row.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/downloader/domain/download_meta_data.h"

#include <cmath>

namespace tolvex::downloader {

namespace {

const QString kNone = QStringLiteral("-");

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

/// "2026-03-07 · 10:00:00 - 10:15:00", or "-" without both times.
QString segmentText(const hub::ApiVideoHistoryFileVo &file)
{
    QDateTime start;
    QDateTime end;
    try {
        start = Format::parseApiStandard(file.fileStartTime);
        end = Format::parseApiStandard(file.fileEndTime);
    } catch (...) {
        return kNone;
    }
    if (!start.isValid() || !end.isValid())
        return kNone;
    return Format::dateOnly(start) + texts().commonSplitSymbol() + Format::timeOnly(start) + QStringLiteral(" - ")
        + Format::timeOnly(end);
}

} // namespace

bool filterCovers(DownloadFilter filter, DownloadStatus status)
{
    switch (filter) {
    case DownloadFilter::All:
        return true;
    case DownloadFilter::Running:
        return status == DownloadStatus::Running || status == DownloadStatus::Enqueued
            || status == DownloadStatus::WaitingToRetry;
    case DownloadFilter::Paused:
        return status == DownloadStatus::Paused;
    case DownloadFilter::Complete:
        return status == DownloadStatus::Complete;
    case DownloadFilter::Incomplete:
        return status == DownloadStatus::Failed || status == DownloadStatus::NotFound
            || status == DownloadStatus::Canceled;
    }
    return false;
}

DownloadRow buildDownloadRow(const DownloadTaskState &task, bool transcoding)
{
    const TaskRecord &record = task.record;
    const S &s = texts();
    DownloadRow row;
    row.taskId = record.task.taskId;
    row.status = record.status;
    row.creationTime = record.task.creationTime;
    row.url = record.task.url.toString();
    row.filePath = record.task.filePath();
    row.progress = task.progress;

    std::optional<DownloadMetaData> meta;
    try {
        meta = DownloadMetaData::fromJsonText(record.task.metaData);
    } catch (...) {
        // Shown as "-" where it would be; the rest of the row still works.
        meta.reset();
    }
    if (meta) {
        const hub::ApiVideoHistoryFileVo &file = meta->fileVo;
        row.deviceName = meta->deviceName;
        row.deviceId = file.deviceId.value_or(kNone);
        row.channelName = meta->channelName;
        row.segment = segmentText(file);
        row.segmentStart = file.fileStartTime.value_or(QString());
        row.fileSize = file.fileSize.value_or(0);
        row.size = Format::fileSizeFromMegaBytes(file.fileUploadSize.value_or(file.fileSize.value_or(0)));
    } else {
        row.deviceName = row.deviceId = row.channelName = row.segment = row.size = kNone;
    }

    const bool complete = record.status == DownloadStatus::Complete;
    // A burn-in still queued (or cut off by the end of a run) leaves the file unmasked for now.
    const bool burning = complete && (transcoding || record.mosaic == MosaicState::Pending);
    const bool burnFailed = complete && !burning && record.mosaic == MosaicState::Failed;
    const bool running = record.status == DownloadStatus::Running || record.status == DownloadStatus::Enqueued;
    const bool paused = record.status == DownloadStatus::Paused;
    const bool failed = record.status == DownloadStatus::Failed || record.status == DownloadStatus::NotFound
        || record.status == DownloadStatus::Canceled;

    if (burning) {
        row.statusLabel = s.downloadStatusTranscoding();
        row.chipColor = QStringLiteral("secondary");
    } else if (burnFailed) {
        row.statusLabel = s.downloadStatusMosaicFailed();
        row.chipColor = QStringLiteral("error");
    } else if (complete) {
        row.statusLabel = s.downloadStatusComplete();
        row.chipColor = QStringLiteral("primary");
    } else if (running) {
        row.statusLabel = s.downloadStatusRunning();
        row.chipColor = QStringLiteral("tertiary");
    } else if (paused) {
        row.statusLabel = s.downloadStatusPaused();
        row.chipColor = QStringLiteral("outline");
    } else if (record.status == DownloadStatus::Failed || record.status == DownloadStatus::NotFound) {
        row.statusLabel = s.downloadStatusFailed();
        row.chipColor = QStringLiteral("error");
    } else if (record.status == DownloadStatus::Canceled) {
        row.statusLabel = s.downloadStatusCanceled();
        row.chipColor = QStringLiteral("outline");
    } else {
        row.statusLabel = s.downloadStatusRetrying();
        row.chipColor = QStringLiteral("tertiary");
    }

    const QString emDash = QStringLiteral("\u2014");
    if (burning) {
        row.bar = BarState::Moving;
        row.barColor = QStringLiteral("primary");
        row.progressLabel = QStringLiteral("...");
    } else if (burnFailed) {
        row.bar = BarState::Failed;
        row.barValue = 1;
        row.barColor = QStringLiteral("error");
        row.progressLabel = emDash;
    } else if (complete) {
        row.bar = BarState::Full;
        row.barValue = 1;
        row.barColor = QStringLiteral("primary");
        row.progressLabel = QStringLiteral("100%");
    } else if (failed) {
        row.bar = BarState::Failed;
        row.barValue = std::clamp(task.progress, 0.0, 1.0);
        row.barColor = QStringLiteral("error");
        row.progressLabel = emDash;
    } else {
        row.bar = task.progress > 0 ? BarState::Value : BarState::Moving;
        row.barValue = std::max(task.progress, 0.0);
        row.barColor = paused ? QStringLiteral("outline") : QStringLiteral("primary");
        row.progressLabel = QString::number(std::lround(std::max(task.progress, 0.0) * 100)) + QLatin1Char('%');
    }

    const bool openable = complete && !burning && !burnFailed;
    row.canOpen = openable;
    row.canShowInFolder = complete && !burning;
    row.canPause = running && record.task.allowPause;
    row.canResume = paused;
    row.canCancel = !complete && record.status != DownloadStatus::Canceled;
    row.canRemove = complete || record.status == DownloadStatus::Failed || record.status == DownloadStatus::Canceled;
    return row;
}

} // namespace tolvex::downloader
