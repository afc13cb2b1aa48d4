/*
 * Runs the ffmpeg program once, blocking until it ends, to synthesise a short clip from generated
 * picture and sound, without an input file.
 */
#include "testhub/upload_clip.h"

#include <QProcess>

namespace testhub {

QString makeUploadClip(const QString &path)
{
    // Stripes a few pixels wide in both directions, drifting with time: every 10x10 cell of the
    // picture holds strong edges, and frames differ from each other.
    const QString picture = QStringLiteral(
        "color=size=640x360:rate=25:duration=4,format=yuv420p,"
        "geq=lum='128+90*sin(X*1.3+T*4)*sin(Y*1.1)':cb=128:cr='128+40*sin(X*0.05)'");
    QProcess ffmpeg;
    // Merging puts ffmpeg's stderr into the output that readAll() returns for the failure text
    // below.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go as a list, without a shell, so the filter text and a path with spaces need
    // no shell quoting. -y overwrites an existing file, as ffmpeg would otherwise ask first.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), picture, QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=660:sample_rate=48000:duration=4"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-crf"), QStringLiteral("20"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"),
            QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-shortest"), path});
    if (!ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: %1").arg(ffmpeg.errorString());
    // Waits at most 60 s; after a timeout the QProcess destructor kills ffmpeg, which can leave a
    // partial file at path.
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish");
    // The exit code is meaningful only after a normal exit.
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: %1").arg(QString::fromLocal8Bit(ffmpeg.readAll()));
    return {};
}

} // namespace testhub
