/*
 * Has ffmpeg write a short HLS recording into a folder, and reads such a recording back into
 * memory. makeReplayMedia and load share no object: they meet only in the folder and in the
 * playlist name, so the first must have succeeded there before the second can. After load, the
 * playlist text, the segment bytes and the count by time come from memory alone, and the files are
 * not read again.
 */
#include "testhub/replay_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace testhub {

namespace {

const QString kPlaylistName = QStringLiteral("replay.m3u8");
const QByteArray kEndMarker = QByteArrayLiteral("#EXT-X-ENDLIST");
const QByteArray kDurationTag = QByteArrayLiteral("#EXTINF:");

// Keeps a file that cannot be opened apart from an empty one, since the latter is a valid, empty
// result.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString makeReplayMedia(const QString &folder)
{
    QProcess ffmpeg;
    // The playlist and segment names given to ffmpeg are relative, so this is what puts the output
    // in folder and lets the playlist name its segments without a directory.
    ffmpeg.setWorkingDirectory(folder);
    // Error text goes to the standard error channel; merged, it is what readAll returns for the
    // failure message below.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // A fixed key-frame interval equal to the segment length gives segments of exactly 2 s, so
    // that a seek lands where a test expects it.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=640x360:rate=25"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
            QStringLiteral("-t"), QStringLiteral("24"), QStringLiteral("-map"), QStringLiteral("0:v"),
            QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-b:v"),
            QStringLiteral("150k"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-keyint_min"), QStringLiteral("50"),
            QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-c:a"),
            QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"), QStringLiteral("-f"),
            QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("2"),
            QStringLiteral("-hls_list_size"), QStringLiteral("0"), QStringLiteral("-hls_segment_filename"),
            QStringLiteral("replay%03d.ts"), kPlaylistName});
    if (!ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: ") + ffmpeg.errorString();
    // Two minutes at most; if ffmpeg still runs then, the QProcess destructor kills it on return.
    if (!ffmpeg.waitForFinished(120000))
        return QStringLiteral("ffmpeg did not finish");
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

std::optional<ReplayMedia> ReplayMedia::load(const QString &folder)
{
    const QDir dir(folder);
    const auto playlist = readFile(dir.filePath(kPlaylistName));
    // ffmpeg writes the end marker last, so a playlist without it belongs to a recording that was
    // not completed.
    if (!playlist || !playlist->contains(kEndMarker))
        return std::nullopt;
    ReplayMedia media;
    // Carries the duration from its tag line to the file name that follows it.
    QByteArray duration;
    for (const QByteArray &line : playlist->split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.startsWith(kDurationTag)) {
            // The tag reads "#EXTINF:2.000000,title"; the text between the colon and the first
            // comma is kept, here "2.000000".
            duration = entry.mid(kDurationTag.size()).split(',').value(0);
            continue;
        }
        if (entry.isEmpty() || entry.startsWith('#'))
            continue;
        bool valid = false;
        const double seconds = duration.toDouble(&valid);
        // Segment names resolve beside the playlist. One unreadable segment or one duration that
        // is no number rejects the whole recording.
        auto bytes = readFile(dir.filePath(QString::fromUtf8(entry)));
        if (!valid || !bytes)
            return std::nullopt;
        media.m_indexOf.insert(QString::fromUtf8(entry), int(media.m_segments.size()));
        // Adding 0.5 before the cut to whole milliseconds rounds to the nearest: 1.9996 s gives
        // 2000.1 and so 2000.
        media.m_segments.push_back({QString::fromUtf8(entry), duration, qint64(seconds * 1000.0 + 0.5), std::move(*bytes)});
        // HLS wants a whole number of seconds no smaller than a segment's duration, so 2.04 s
        // raises the target to 3.
        media.m_targetSeconds = std::max(media.m_targetSeconds, int(std::ceil(seconds)));
    }
    if (media.m_segments.isEmpty())
        return std::nullopt;
    return media;
}

QByteArray ReplayMedia::playlist(int count, bool endMarker) const
{
    QByteArray text = QByteArrayLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:")
        + QByteArray::number(m_targetSeconds) + QByteArrayLiteral("\n#EXT-X-MEDIA-SEQUENCE:0\n");
    // load refuses a recording without segments, so the upper bound is at least 1 as clamp needs.
    // A count of 0 still lists one segment.
    for (const Segment &segment : m_segments.first(std::clamp(count, 1, segmentCount())))
        text += kDurationTag + segment.duration + ",\n" + segment.name.toUtf8() + '\n';
    if (endMarker)
        text += kEndMarker + '\n';
    return text;
}

std::optional<QByteArray> ReplayMedia::segment(const QString &fileName) const
{
    const int index = indexOf(fileName);
    if (index < 0)
        return std::nullopt;
    return m_segments.at(index).bytes;
}

int ReplayMedia::segmentsEndingWithin(qint64 ms) const
{
    int count = 0;
    // The end of each segment is the running sum of durations. With 2000-ms segments and ms = 6000
    // the ends 2000, 4000 and 6000 count and 8000 stops the loop, which gives 3.
    for (qint64 end = 0; count < segmentCount() && (end += m_segments.at(count).durationMs) <= ms;)
        ++count;
    return count;
}

} // namespace testhub
