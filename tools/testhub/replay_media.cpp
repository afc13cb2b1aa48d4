#include "testhub/replay_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace testhub {

namespace {

const QString kPlaylistName = QStringLiteral("replay.m3u8");
const QByteArray kEndMarker = QByteArrayLiteral("#EXT-X-ENDLIST");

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
    ffmpeg.setWorkingDirectory(folder);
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
    if (!ffmpeg.waitForFinished(120000))
        return QStringLiteral("ffmpeg did not finish");
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

std::optional<ReplayMedia> ReplayMedia::load(const QString &folder)
{
    const QDir dir(folder);
    auto playlist = readFile(dir.filePath(kPlaylistName));
    if (!playlist || !playlist->contains(kEndMarker))
        return std::nullopt;
    ReplayMedia media;
    media.m_playlist = std::move(*playlist);
    for (const QByteArray &line : media.m_playlist.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#'))
            continue;
        const QString name = QString::fromUtf8(entry);
        auto segment = readFile(dir.filePath(name));
        if (!segment)
            return std::nullopt;
        media.m_segments.insert(name, std::move(*segment));
    }
    return media;
}

QByteArray ReplayMedia::playlist(bool endMarker) const
{
    if (endMarker)
        return m_playlist;
    QByteArray open = m_playlist;
    return open.replace(kEndMarker + '\n', QByteArray()).replace(kEndMarker, QByteArray());
}

std::optional<QByteArray> ReplayMedia::segment(const QString &fileName) const
{
    const auto found = m_segments.constFind(fileName);
    if (found == m_segments.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace testhub
