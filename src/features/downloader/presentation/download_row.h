#pragma once

#include "features/downloader/application/download_manager_controller.h"

#include <QString>

namespace tolvex::downloader {

/// The filter categories of the download list, in their order.
enum class DownloadFilter { All, Running, Paused, Complete, Incomplete };
inline constexpr int kDownloadFilterCount = 5;

/// Whether the filter covers a task of status.
bool filterCovers(DownloadFilter filter, DownloadStatus status);

/// What the latest Open or Show in File Manager of a row could not do.
enum class LaunchRefusal { None, File, Folder };

/// How a row's progress bar is drawn.
enum class BarState { Moving, Value, Full, Failed };

/// What a row's progress label says: "...", "—" or the percentage.
enum class ProgressText { Pending, None, Percent };

/// One row of the download list as shown, built once per change of its task: texts formatted,
/// the chip's colour role, the bar, one flag per menu item, and the sort keys. The progress
/// label alone is kept as what it says and formatted when a view reads it (progressLabel()),
/// since it changes with most steps of a running download and most rows are not in view.
struct DownloadRow
{
    QString taskId;
    DownloadStatus status = DownloadStatus::Enqueued;
    /// The task's creation, in ms since the epoch: the order of equal sort keys.
    qint64 createdAt = 0;
    /// The address as the task stores it, percent-encoded.
    QString url;
    QString filePath;

    QString statusLabel;
    /// A colour role of the theme: "secondary", "primary", "tertiary", "outline", "error".
    QString chipColor;
    QString deviceName;
    QString deviceId;
    QString channelName;
    QString segment;
    BarState bar = BarState::Moving;
    double barValue = 0;
    /// Colour role of the bar.
    QString barColor;
    ProgressText progressText = ProgressText::Percent;
    /// The whole percentage, 0 to 100, when progressText is Percent.
    int percent = 0;
    QString size;

    bool canOpen = false;
    bool canShowInFolder = false;
    bool canPause = false;
    bool canResume = false;
    bool canCancel = false;
    bool canRemove = false;
    bool canRetryMosaic = false;
    LaunchRefusal refusal = LaunchRefusal::None;
    /// Why the latest Open or Show in File Manager of the row did nothing, or why the download
    /// stopped; empty otherwise.
    QString notice;

    // Sort keys.
    QString segmentStart;
    double progress = 0;
    double fileSize = 0;
};

/// The row of a task; transcoding when its burn-in runs now. Meta data that cannot be read
/// shows "-" where it would be, the rest as usual.
DownloadRow buildDownloadRow(const DownloadTaskState &task, bool transcoding);

/// The progress label of row: "...", "—" or the percentage, as "42%".
QString progressLabel(const DownloadRow &row);

/// What a progress step changed of a row.
struct ProgressChange
{
    bool bar = false;
    bool value = false;
    bool label = false;
};

/// Moves row, built for task's status, mosaic and transcoding, to task's progress; those three
/// must be the same as when the row was built.
ProgressChange moveProgress(DownloadRow &row, const DownloadTaskState &task, bool transcoding);

} // namespace tolvex::downloader
