/*
 * Derives what a download list row shows and offers from a task's state. buildDownloadRow fills a
 * whole row: identity and sort keys, names and sizes from the meta data, then a Phase that picks
 * label, chip, bar and menu flags. moveProgress is the cheap path for a progress step: it runs the
 * same fillBar on an existing row and reports what differs. It leaves label, chip and flags alone,
 * so a change of status, mosaic or transcoding needs a newly built row.
 */
#include "features/downloader/presentation/download_row.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/downloader/domain/download_meta_data.h"
#include "features/downloader/presentation/file_launcher.h"

#include <cmath>

namespace tolvex::downloader {

namespace {

const QString kNone = QStringLiteral("-");
const QString kEmDash = QStringLiteral("\u2014");

// Rows need a current localization: their status labels come from here, with no fallback text.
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
    // A time can also come back invalid without an exception. One bad time drops the whole
    // segment, since half a range would say little.
    if (!start.isValid() || !end.isValid())
        return kNone;
    return Format::dateOnly(start) + texts().commonSplitSymbol() + Format::timeOnly(start) + QStringLiteral(" - ")
        + Format::timeOnly(end);
}

/// Where a task stands, as its row tells it.
struct Phase
{
    bool complete;
    /// Complete, and the burn-in runs now: the file is unmasked for now.
    bool burning;
    /// Complete, and the burn-in waits (queued, for a session, or after its mosaic could not be
    /// had): unmasked as well, but nothing runs.
    bool burnWaiting;
    bool burnFailed;
    bool running;
    bool paused;
    bool failed;
};

// At most one of burning, burnWaiting and burnFailed is set, and only together with complete. A
// live transcode wins over the stored mosaic state: Complete with mosaic Failed and transcoding
// true is burning, not burnFailed. WaitingToRetry sets no flag at all, which buildDownloadRow
// shows as retrying.
Phase phaseOf(const TaskRecord &record, bool transcoding)
{
    Phase phase{};
    phase.complete = record.status == DownloadStatus::Complete;
    phase.burning = phase.complete && (transcoding || record.mosaic == MosaicState::Replacing);
    phase.burnWaiting = phase.complete && !phase.burning && record.mosaic == MosaicState::Pending;
    phase.burnFailed = phase.complete && !phase.burning && record.mosaic == MosaicState::Failed;
    phase.running = record.status == DownloadStatus::Running || record.status == DownloadStatus::Enqueued;
    phase.paused = record.status == DownloadStatus::Paused;
    phase.failed = record.status == DownloadStatus::Failed || record.status == DownloadStatus::NotFound
        || record.status == DownloadStatus::Canceled;
    return phase;
}

// Clamped before rounding, so the label stays within 0 and 100. It rounds to the nearest whole:
// 0.424 gives 42, and 0.996 already gives 100 while the download still runs.
int percentOf(double progress)
{
    return int(std::lround(std::clamp(progress, 0.0, 1.0) * 100));
}

/// The bar and the progress label of a row at progress, as its phase draws them.
void fillBar(DownloadRow &row, const Phase &phase, double progress, bool fresh)
{
    // Stored as it comes, for this is the sort key of the progress column; barValue and percent
    // are derived apart from it.
    row.progress = progress;
    // The burn phases imply complete, so they are tested before it; otherwise a file still being
    // burned in would show a full bar at 100%.
    if (phase.burning) {
        row.bar = BarState::Moving;
        row.barColor = QStringLiteral("primary");
        row.progressText = ProgressText::Pending;
    } else if (phase.burnWaiting) {
        row.bar = BarState::Full;
        row.barValue = 1;
        row.barColor = QStringLiteral("outline");
        row.progressText = ProgressText::None;
    } else if (phase.burnFailed) {
        row.bar = BarState::Failed;
        row.barValue = 1;
        row.barColor = QStringLiteral("error");
        row.progressText = ProgressText::None;
    } else if (phase.complete) {
        row.bar = BarState::Full;
        row.barValue = 1;
        row.barColor = QStringLiteral("primary");
        row.progressText = ProgressText::Percent;
        row.percent = 100;
    } else if (phase.failed) {
        row.bar = BarState::Failed;
        // A failed download keeps its bar where it stopped: at 0.4 it stays 0.4 long, in the error
        // colour.
        row.barValue = std::clamp(progress, 0.0, 1.0);
        row.barColor = QStringLiteral("error");
        row.progressText = ProgressText::None;
    } else {
        // Without progress there is no length to draw, so the bar moves instead. A progress of -1
        // gives a moving bar, barValue 0 and 0%.
        row.bar = progress > 0 ? BarState::Value : BarState::Moving;
        row.barValue = std::max(progress, 0.0);
        // The colour follows the status alone, so a step keeps it.
        if (fresh)
            row.barColor = phase.paused ? QStringLiteral("outline") : QStringLiteral("primary");
        row.progressText = ProgressText::Percent;
        row.percent = percentOf(progress);
    }
}

} // namespace

// No status falls under two of the narrower filters. WaitingToRetry counts as Running here
// although phaseOf does not set running for it, so such a row is listed under Running with the
// retrying label and no Pause.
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
    // Reached only by a value outside the enum; with no default case above, a compiler can warn
    // about a filter added later.
    return false;
}

// Makes a new row and knows nothing of an earlier one for the task: refusal starts at None, and a
// notice from a refused launch is not carried over.
DownloadRow buildDownloadRow(const DownloadTaskState &task, bool transcoding)
{
    const TaskRecord &record = task.record;
    const S &s = texts();
    DownloadRow row;
    row.taskId = record.task.taskId;
    row.status = record.status;
    row.createdAt = record.task.creationTime.toMSecsSinceEpoch();
    row.url = record.task.url.toString(QUrl::FullyEncoded);
    row.filePath = record.task.filePath();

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
        // The upload size is preferred, then the file size, then 0: with no upload size and a file
        // size of 200, the text is that of 200 MB.
        row.size = Format::fileSizeFromMegaBytes(file.fileUploadSize.value_or(file.fileSize.value_or(0)));
    } else {
        // The sort keys keep their defaults, an empty segmentStart and fileSize 0, so rows without
        // meta data gather at one end when sorted by segment or size.
        row.deviceName = row.deviceId = row.channelName = row.segment = row.size = kNone;
    }

    const Phase phase = phaseOf(record, transcoding);
    if (phase.burning) {
        row.statusLabel = s.downloadStatusTranscoding();
        row.chipColor = QStringLiteral("secondary");
    } else if (phase.burnWaiting) {
        row.statusLabel = s.downloadStatusMosaicWaiting();
        row.chipColor = QStringLiteral("outline");
    } else if (phase.burnFailed) {
        row.statusLabel = s.downloadStatusMosaicFailed();
        row.chipColor = QStringLiteral("error");
    } else if (phase.complete) {
        row.statusLabel = s.downloadStatusComplete();
        row.chipColor = QStringLiteral("primary");
    } else if (phase.running) {
        row.statusLabel = s.downloadStatusRunning();
        row.chipColor = QStringLiteral("tertiary");
    } else if (phase.paused) {
        row.statusLabel = s.downloadStatusPaused();
        row.chipColor = QStringLiteral("outline");
    } else if (record.status == DownloadStatus::Failed || record.status == DownloadStatus::NotFound) {
        // Tested by status because phase.failed also covers Canceled, which has its own label and
        // a calmer chip.
        row.statusLabel = s.downloadStatusFailed();
        row.chipColor = QStringLiteral("error");
    } else if (record.status == DownloadStatus::Canceled) {
        row.statusLabel = s.downloadStatusCanceled();
        row.chipColor = QStringLiteral("outline");
    } else {
        // What remains once the phases are ruled out, WaitingToRetry among them.
        row.statusLabel = s.downloadStatusRetrying();
        row.chipColor = QStringLiteral("tertiary");
    }
    // A new row has an empty barColor, so fresh must be true here; a step passes false and keeps
    // the colour set now.
    fillBar(row, phase, task.progress, true);

    // Any other file could run as a program when opened: only Show in File Manager is offered.
    row.canOpen = phase.complete && !phase.burning && !phase.burnWaiting && !phase.burnFailed
        && hasVideoExtension(row.filePath);
    // A file whose burn-in failed can be shown in its folder but not opened; while the burn-in
    // runs or waits, neither is offered.
    row.canShowInFolder = phase.complete && !phase.burning && !phase.burnWaiting;
    row.canPause = phase.running && record.task.allowPause;
    row.canResume = record.resumable();
    // Only a failure that can be resumed is explained as a stall; any other is told by the status
    // label alone.
    if (record.status == DownloadStatus::Failed && record.resumable())
        row.notice = s.downloadStalled();
    row.canCancel = !phase.complete && record.status != DownloadStatus::Canceled;
    row.canRemove = phase.complete || record.status == DownloadStatus::Failed
        || record.status == DownloadStatus::Canceled;
    row.canRetryMosaic = phase.burnFailed || phase.burnWaiting;
    return row;
}

QString progressLabel(const DownloadRow &row)
{
    switch (row.progressText) {
    case ProgressText::Pending: return QStringLiteral("...");
    case ProgressText::None: return kEmDash;
    case ProgressText::Percent: return QString::number(row.percent) + QLatin1Char('%');
    }
    return {};
}

// The old look is saved before fillBar overwrites it. A step from 0.421 to 0.424 reports value but
// not label, as both read 42%. row.progress can change with no flag set, as in a complete row, so
// the flags do not tell whether the sort key moved.
ProgressChange moveProgress(DownloadRow &row, const DownloadTaskState &task, bool transcoding)
{
    const BarState bar = row.bar;
    const double value = row.barValue;
    const ProgressText text = row.progressText;
    const int percent = row.percent;
    fillBar(row, phaseOf(task.record, transcoding), task.progress, false);
    return {row.bar != bar, row.barValue != value, row.progressText != text || row.percent != percent};
}

} // namespace tolvex::downloader
