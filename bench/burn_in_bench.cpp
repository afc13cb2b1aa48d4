// The cost of the mosaic burn-in around FFmpeg: a 60 s 720p clip masked by the processor (probe,
// mask file, FFmpeg, flush and rename) against the same FFmpeg command line run by hand.
// The two take turns going first, so a change of machine load hits both alike. Prints the median
// of the rounds' ratios (by hand / processor; 1.0 means no overhead) for the wall-clock time and
// for the CPU time of this process and its children, which other work on the machine barely moves.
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

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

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

/// CPU time used so far by this process and the children it has waited for, in ms.
qint64 cpuMs()
{
    const auto ms = [](const timeval &time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

struct Cost
{
    qint64 wallMs = 0;
    qint64 cpuMs = 0;
};

template <typename Work>
Cost measure(Work work)
{
    QElapsedTimer timer;
    const qint64 cpuBefore = cpuMs();
    timer.start();
    if (!work())
        return {};
    return {timer.elapsed(), cpuMs() - cpuBefore};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

    const int rounds = std::max(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1);
    const auto byHand = [&] {
        // The same argument list, on a copy, with the mask written beforehand.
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
        return measure([&] {
            return run(downloader::VideoMosaicProcessor::ffmpegArguments(
                QSize(1280, 720), copy, mask, dir.filePath(QStringLiteral("hand_out.mp4"))));
        });
    };
    const auto processed = [&] {
        const QString download = dir.filePath(QStringLiteral("download.mp4"));
        QFile::remove(download);
        QFile::copy(source, download);
        return measure([&] {
            return tolvex::testing::runTask(processor.process(1, QStringLiteral("DEV"), download), kNoLimitMs)
                == downloader::MosaicState::Done;
        });
    };
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (int round = 0; round < rounds; ++round) {
        Cost hand;
        Cost masked;
        if (round % 2 == 0) {
            hand = byHand();
            masked = processed();
        } else {
            masked = processed();
            hand = byHand();
        }
        if (hand.wallMs == 0 || masked.wallMs == 0) {
            std::fprintf(stderr, "the burn-in failed\n");
            return 1;
        }
        wallRatios.push_back(double(hand.wallMs) / double(masked.wallMs));
        cpuRatios.push_back(double(hand.cpuMs) / double(masked.cpuMs));
        std::printf("round %d: by hand %lld ms (cpu %lld ms), processor %lld ms (cpu %lld ms)\n", round + 1,
            static_cast<long long>(hand.wallMs), static_cast<long long>(hand.cpuMs),
            static_cast<long long>(masked.wallMs), static_cast<long long>(masked.cpuMs));
    }
    std::printf("burn-in of a 60 s 1280x720 clip, %d rounds: median ratio wall %.3f, cpu %.3f\n", rounds,
        median(wallRatios), median(cpuRatios));
    return 0;
}
