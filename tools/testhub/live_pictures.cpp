/*
 * Makes test pictures with ffmpeg child processes and keeps the parsed results in memory. A first
 * request for a key adds an entry and queues the key; starting takes keys from the queue while
 * places are free, and each finished process stores its result and starts the next one. Callers
 * ask again until the picture is there or has failed. The processes report through signals, so the
 * object needs a running event loop.
 */
#include "testhub/live_pictures.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testhub {

namespace {

const QRegularExpression kKeyOfPath(QStringLiteral("_(\\d+)_(\\d+)\\.flv$"));
// A font the build's packages bring; without it drawtext falls back to fontconfig's default.
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf");
// Encodings at once: enough to fill a large grid quickly, few enough for a two-core machine.
constexpr int kParallel = 2;
constexpr int kLoopSeconds = 2;

// All values are filled in by one call of arg, so percent signs inside a value are not taken for
// place marks. The value stands between single quotes unescaped and so must not contain one.
QString text(const QString &value, const QString &colour, const QString &y)
{
    const QString font = QFile::exists(kFont) ? QStringLiteral("fontfile=%1:").arg(kFont) : QString();
    return QStringLiteral("drawtext=%1text='%2':fontsize=h/9:fontcolor=%3:box=1:boxcolor=black@0.6:x=(w-tw)/2:y=%4")
        .arg(font, value, colour, y);
}

} // namespace

// A path ending in _3_1.flv gives channel 3 and bitstream 1. A path that does not match gives
// channel 0 and bitstream 0, which is the large picture size.
PictureKey PictureKey::ofPath(const QString &path)
{
    const auto match = kKeyOfPath.match(path);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

// The output is left out: the caller appends a file path or "-". Every bitstream other than 0 gets
// the small picture.
QStringList pictureArguments(PictureKey key, int loopSeconds)
{
    const bool main = key.bitstream == 0;
    const QString size = main ? QStringLiteral("1280x720") : QStringLiteral("640x360");
    const QString label = QStringLiteral("CH %1 %2").arg(key.channel).arg(main ? QStringLiteral("main") : QStringLiteral("sub"));
    // The clock is the picture's own time: it runs through each loop.
    const QString filters = text(label, QStringLiteral("white"), QStringLiteral("h/8")) + QLatin1Char(',')
        + text(QStringLiteral("%{pts\\:hms}"), QStringLiteral("yellow"), QStringLiteral("h-h/4"));
    const QString seconds = QString::number(loopSeconds);
    // The fixed group of 25 frames without scene cuts puts a key frame at each full second, where
    // a client can join. The baseline profile has no B-frames, so frames are stored in the order
    // they are shown. The format is named because "-" has no file extension to tell it.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size, seconds), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=16000:duration=%1").arg(seconds),
        QStringLiteral("-vf"), filters, QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
        QStringLiteral("veryfast"), QStringLiteral("-profile:v"), QStringLiteral("baseline"), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-keyint_min"), QStringLiteral("25"),
        QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-b:v"), main ? QStringLiteral("1200k") : QStringLiteral("400k"),
        QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
        QStringLiteral("32k"), QStringLiteral("-flvflags"), QStringLiteral("no_duration_filesize"), QStringLiteral("-f"),
        QStringLiteral("flv")};
}

LivePictures::LivePictures(QObject *parent)
    : QObject(parent)
{
}

LivePictures::~LivePictures()
{
    for (auto &[key, entry] : m_entries) {
        if (entry.process) {
            // Disconnected before the kill, or the finished signal would call finish, which starts
            // the next queued picture during destruction.
            entry.process->disconnect(this);
            entry.process->kill();
            entry.process->waitForFinished();
        }
    }
}

// Only the first call for a key queues it, so a failed picture is not tried again. The pointer
// stays good for the life of this object: map entries do not move, and a finished picture is not
// replaced.
const FlvFile *LivePictures::media(PictureKey key)
{
    const auto [it, added] = m_entries.try_emplace(key);
    if (added) {
        m_waiting.push_back(key);
        startNext();
    }
    return it->second.media ? &*it->second.media : nullptr;
}

bool LivePictures::failed(PictureKey key) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() && it->second.failed;
}

void LivePictures::startNext()
{
    while (m_running < kParallel && !m_waiting.empty()) {
        const PictureKey key = m_waiting.front();
        m_waiting.pop_front();
        Entry &entry = m_entries[key];
        entry.process = std::make_unique<QProcess>();
        connect(entry.process.get(), &QProcess::finished, this, [this, key] { finish(key); });
        // A process that fails to start sends no finished signal. Other errors are left out, as a
        // crash is followed by finished.
        connect(entry.process.get(), &QProcess::errorOccurred, this, [this, key](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(key);
        });
        // Counted before the start, so a failure reported from within it lowers a count that was
        // already raised.
        ++m_running;
        entry.process->start(QStringLiteral("ffmpeg"), pictureArguments(key, kLoopSeconds) << QStringLiteral("-"));
    }
}

void LivePictures::finish(PictureKey key)
{
    Entry &entry = m_entries[key];
    // The released process marks the entry as done, so a second signal changes nothing.
    if (!entry.process)
        return;
    // Deleted later: this runs inside one of the process's own signals.
    QProcess *process = entry.process.release();
    process->deleteLater();
    const bool ran = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    entry.media = ran ? FlvFile::parse(process->readAllStandardOutput()) : std::nullopt;
    // Output that does not parse counts as a failure just like a bad exit.
    entry.failed = !entry.media;
    if (entry.failed)
        qWarning("testhub: the live picture of channel %d cannot be made: %s", key.channel,
            process->readAllStandardError().constData());
    // The place is freed first, or startNext would still find the limit reached.
    --m_running;
    startNext();
}

} // namespace testhub
