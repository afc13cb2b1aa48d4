#pragma once

#include "features/downloader/domain/download_status.h"
#include "features/downloader/platform/transcoding_kit.h"
#include "features/mosaic/domain/mosaic_grid.h"

#include <QSize>

#include <functional>
#include <optional>

namespace tolvex::downloader {

/// Burns a channel's privacy mosaic into a downloaded video: writes the grid as a 64x36 PGM mask
/// beside the file, probes the video size with FFprobe, re-encodes with FFmpeg so that every
/// masked cell is one flat block, and renames the result over the download in one step (a crash
/// leaves the download or the result in place, never neither). Its answer says how it ended.
class VideoMosaicProcessor
{
public:
    /// The device's stored mosaic text (none: the device has none); throws when it cannot be had.
    using ChannelMosaicLoader = std::function<state::Task<std::optional<QString>>(QString deviceId)>;
    /// Called once the burnt-in output is whole on disk, before it replaces the download; false
    /// keeps the download as it is.
    using BeforeReplace = std::function<state::Task<bool>()>;

    VideoMosaicProcessor(ChannelMosaicLoader loader, TranscodingKit &kit);

    /// NotNeeded when the channel has no marked cell (the file stays as it is), Done when the
    /// mosaic is in the file, Pending when the mosaic could not be had (try again later), Failed
    /// otherwise (the file stays as it is).
    state::Task<MosaicState> process(
        qint64 channelId, QString deviceId, QString path, BeforeReplace beforeReplace = {});

    /// The PGM image of a grid: "P5\n64 36\n255\n", then one byte per cell, 255 where masked.
    static QByteArray maskImage(const mosaic::MosaicGrid &grid);
    /// Whole numbers in 2..16384 from FFprobe's "W,H" output; none otherwise.
    static std::optional<QSize> parseResolution(const QString &printed);
    static QStringList probeArguments(const QString &input);
    /// The filter graph for a probed size; an odd side is first cropped to the even size below,
    /// which libx264 needs.
    static QString filterGraph(QSize size);
    static QStringList ffmpegArguments(
        QSize size, const QString &input, const QString &mask, const QString &output);
    /// "<stem>_mosaic_<suffix><ext>" beside path (".mp4" without extension).
    static QString outputPath(const QString &path, const QString &suffix);
    /// Milliseconds since the epoch, "_", a random number below 2^32.
    static QString uniqueSuffix();
    /// Removes the mask and output files a job cut off by the end of a run left beside path.
    static void removeLeftovers(const QString &path);
    /// Puts the output that a job cut off while replacing the download left beside path in the
    /// download's place (there is none when the replacement was done); false when it is there
    /// but cannot be moved.
    static bool finishReplacing(const QString &path);

private:
    state::Task<MosaicState> burnIn(mosaic::MosaicGrid grid, QString path, BeforeReplace beforeReplace);
    state::Task<std::optional<QSize>> probeResolution(QString path);

    ChannelMosaicLoader m_loader;
    TranscodingKit &m_kit;
};

} // namespace tolvex::downloader
