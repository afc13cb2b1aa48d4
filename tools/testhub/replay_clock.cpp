#include "testhub/replay_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testhub {

namespace {

// A new form of the recording gets a new name, so that an older cached one is never served.
const QString kCacheName = QStringLiteral("tolvex-testhub-clock-v2");
// A font the build's packages bring; without it drawtext falls back to fontconfig's default.
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf");
constexpr int kSeconds = 600;
constexpr int kFramesPerSecond = 5;
constexpr int kSegmentSeconds = 2;

} // namespace

QString makeClockRecording(const QString &folder)
{
    const QString font = QFile::exists(kFont) ? QStringLiteral("fontfile=%1:").arg(kFont) : QString();
    // A moving test pattern, so that a picture is textured and changes from frame to frame as a
    // camera's does; the low rate keeps the encoding to a few seconds of one core. The key-frame
    // interval equal to the segment length makes every segment exactly 2 s, so a seek lands where
    // a test expects it.
    const QString clock = QStringLiteral("drawtext=%1text='%{pts\\:hms}':fontsize=h/6:fontcolor=yellow:"
                                         "box=1:boxcolor=black@0.6:x=(w-tw)/2:y=(h-th)/2")
                              .arg(font);
    const QString keyInterval = QString::number(kFramesPerSecond * kSegmentSeconds);
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(folder);
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=size=640x360:rate=%1").arg(kFramesPerSecond), QStringLiteral("-t"),
            QString::number(kSeconds), QStringLiteral("-vf"), clock, QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-b:v"), QStringLiteral("120k"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), keyInterval,
            QStringLiteral("-keyint_min"), keyInterval, QStringLiteral("-sc_threshold"), QStringLiteral("0"),
            QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-an"), QStringLiteral("-f"),
            QStringLiteral("hls"), QStringLiteral("-hls_time"), QString::number(kSegmentSeconds),
            QStringLiteral("-hls_list_size"), QStringLiteral("0"), QStringLiteral("-hls_segment_filename"),
            QStringLiteral("clock%03d.ts"), QStringLiteral("replay.m3u8")});
    if (!ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: ") + ffmpeg.errorString();
    if (!ffmpeg.waitForFinished(300000))
        return QStringLiteral("ffmpeg did not finish");
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return {};
}

std::optional<ReplayMedia> cachedClockRecording(QString *error)
{
    const QDir temporary = QDir::temp();
    const QString cache = temporary.filePath(kCacheName);
    if (auto media = ReplayMedia::load(cache))
        return media;
    // Made beside the cache and renamed into place whole, so that a program starting meanwhile
    // never reads half a recording; when another program renamed its own first, that one serves.
    QTemporaryDir making(temporary.filePath(kCacheName + QStringLiteral("-XXXXXX")));
    QString failure = making.isValid() ? makeClockRecording(making.path()) : QStringLiteral("no folder to make it in");
    if (failure.isEmpty()) {
        if (QDir().rename(making.path(), cache)) {
            making.setAutoRemove(false);
            if (auto media = ReplayMedia::load(cache))
                return media;
        } else if (auto media = ReplayMedia::load(cache)) {
            return media;
        } else if (auto made = ReplayMedia::load(making.path())) {
            // A cache folder that cannot be read (left broken by hand) is not ours to remove.
            return made;
        }
        failure = QStringLiteral("the recording made cannot be read");
    }
    if (error)
        *error = failure;
    return std::nullopt;
}

} // namespace testhub
