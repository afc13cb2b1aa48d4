#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace testhub {

/// Makes the replay fixture in folder: a 24-s HLS recording (360p test pattern with its running
/// clock, H.264 with a key frame every 2 s, AAC tone) in 2-s segments, made by the ffmpeg program,
/// with its playlist "replay.m3u8". Empty text on success, else what failed.
QString makeReplayMedia(const QString &folder);

/// A recording made by makeReplayMedia, held in memory: its playlist with and without the end
/// marker, and its segments by file name.
class ReplayMedia
{
public:
    /// The recording in folder, or nothing when its playlist or a segment cannot be read.
    static std::optional<ReplayMedia> load(const QString &folder);

    /// The playlist; without the end marker it reads as a live recording that is still growing.
    QByteArray playlist(bool endMarker) const;
    /// The segment of that file name, or nothing for a name the playlist does not list.
    std::optional<QByteArray> segment(const QString &fileName) const;

private:
    QByteArray m_playlist;
    QHash<QString, QByteArray> m_segments;
};

} // namespace testhub
