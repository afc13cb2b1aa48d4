#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace testhub {

/// Makes the replay fixture in folder: a 24-s HLS recording (360p test pattern with its running
/// clock, H.264 with a key frame every 2 s, AAC tone) in 2-s segments, made by the ffmpeg program,
/// with its playlist "replay.m3u8". Empty text on success, else what failed.
QString makeReplayMedia(const QString &folder);

/// An HLS recording held in memory: its segments in playlist order with their durations, from
/// which it writes the playlist whole or as far as a recording still being written has got.
class ReplayMedia
{
public:
    /// The recording whose playlist is "replay.m3u8" in folder, or nothing when the playlist, its
    /// end marker or a segment cannot be read.
    static std::optional<ReplayMedia> load(const QString &folder);

    /// The playlist of every segment; without the end marker it reads as a live recording that is
    /// still growing.
    QByteArray playlist(bool endMarker) const { return playlist(segmentCount(), endMarker); }
    /// The playlist of the first count segments (at least one, at most all).
    QByteArray playlist(int count, bool endMarker) const;
    /// The segment of that file name, or nothing for a name the playlist does not list.
    std::optional<QByteArray> segment(const QString &fileName) const;
    /// The place of that file name in the playlist, or -1 for a name it does not list.
    int indexOf(const QString &fileName) const { return m_indexOf.value(fileName, -1); }

    int segmentCount() const { return int(m_segments.size()); }
    /// The segments that end within the first ms milliseconds of the recording.
    int segmentsEndingWithin(qint64 ms) const;

private:
    struct Segment
    {
        QString name;
        QByteArray duration; ///< the playlist's own text, so that it is written back unchanged
        qint64 durationMs = 0;
        QByteArray bytes;
    };

    QList<Segment> m_segments;
    QHash<QString, int> m_indexOf;
    int m_targetSeconds = 0;
};

} // namespace testhub
