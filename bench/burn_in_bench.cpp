// The cost of the mosaic burn-in around FFmpeg: a 60 s 720p clip masked by the processor (probe,
// mask file, FFmpeg, flush and rename) against the same FFmpeg command line run by hand.
// Prints both times and their ratio (by hand / processor; 1.0 means no overhead).
#include "support/run_task.h"
#include "features/downloader/application/video_mosaic_processor.h"
#include "features/downloader/platform/process_transcoding_kit.h"
#include "features/mosaic/domain/device_mosaic_config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace tolvex;

namespace {

/// Long enough for any run of the benchmark.
constexpr int kNoLimitMs = 3600 * 1000;

QString ffmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

bool run(const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(ffmpeg(), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QString mosaicText()
{
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::fromBytes(1, {});
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x)
            grid.setCell(x, y, true);
    }
    QByteArray bytes;
    for (const int number : mosaic::DeviceMosaicConfig(QStringLiteral("DEV"), {grid}).encode())
        bytes.append(char(number));
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp4"));
    if (!run({"-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=60", "-c:v", "libx264",
            "-preset", "ultrafast", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "cannot make the clip\n");
        return 1;
    }
    downloader::ProcessTranscodingKit kit;
    downloader::VideoMosaicProcessor processor(
        [](QString) -> state::Task<std::optional<QString>> { co_return mosaicText(); }, kit);

    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1;
    qint64 byHand = std::numeric_limits<qint64>::max();
    qint64 processed = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        // By hand: the same argument list, on a copy, with the mask written beforehand.
        const QString copy = dir.filePath(QStringLiteral("hand.mp4"));
        const QString mask = dir.filePath(QStringLiteral("mask.pgm"));
        QFile::remove(copy);
        QFile::copy(source, copy);
        QFile maskFile(mask);
        maskFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        maskFile.write(downloader::VideoMosaicProcessor::maskImage(*mosaic::DeviceMosaicConfig::fromEncoded(
            QStringLiteral("DEV"), *mosaic::DeviceMosaicConfig::decodeBase64(mosaicText()))
                                                                        .grid(1)));
        maskFile.close();
        QElapsedTimer timer;
        timer.start();
        if (!run(downloader::VideoMosaicProcessor::ffmpegArguments(
                QSize(1280, 720), copy, mask, dir.filePath(QStringLiteral("hand_out.mp4"))))) {
            std::fprintf(stderr, "ffmpeg failed\n");
            return 1;
        }
        byHand = std::min(byHand, timer.elapsed());

        const QString download = dir.filePath(QStringLiteral("download.mp4"));
        QFile::remove(download);
        QFile::copy(source, download);
        timer.restart();
        if (tolvex::testing::runTask(processor.process(1, QStringLiteral("DEV"), download), kNoLimitMs) != downloader::MosaicState::Done) {
            std::fprintf(stderr, "the burn-in failed\n");
            return 1;
        }
        processed = std::min(processed, timer.elapsed());
    }
    std::printf("burn-in of a 60 s 1280x720 clip: by hand %lld ms, processor %lld ms, ratio %.3f\n",
        static_cast<long long>(byHand), static_cast<long long>(processed),
        double(byHand) / double(processed));
    return 0;
}
