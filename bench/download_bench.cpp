// The download manager's throughput against curl: one 1 GiB file from the local test hub, fetched
// by curl and by the download manager on equal terms: each round both write a new file in the
// same folder, which is deleted after its round (so that neither overwrites a file, and no
// earlier round's pages wait to be written back), and the two go first in turn. curl to
// /dev/null is timed beside them, which tells the transfer from the writing. Prints each round
// with the progress steps the manager reported meanwhile (against those its progress interval
// gives for the round's time), then the medians and the median of the rounds' ratios
// (manager / curl; goal: at least 0.95). The first argument is the number of rounds (5).
#include "support/run_task.h"
#include "core/state/task.h"
#include "features/downloader/platform/download_manager.h"
#include "testhub/test_hub.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tolvex;

namespace {

/// Long enough for any run of the benchmark.
constexpr int kNoLimitMs = 3600 * 1000;

/// Long enough that a transfer lasts several of the manager's progress intervals.
constexpr qint64 kFileSize = 1024LL * 1024 * 1024;

double megabytesPerSecond(qint64 milliseconds)
{
    return double(kFileSize) / (1024.0 * 1024.0) / (double(milliseconds) / 1000.0);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Milliseconds curl takes to fetch url into target.
qint64 curlMs(const QString &url, const QString &target)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStandardPaths::findExecutable(QStringLiteral("curl")),
        {QStringLiteral("-s"), QStringLiteral("-o"), target, url});
    while (curl.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("served.bin"));
    {
        QFile file(served);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + (i >> 8));
        for (qint64 written = 0; written < kFileSize; written += block.size())
            file.write(block);
    }
    testhub::TestHub hub;
    hub.listen(0);
    hub.setClip(served);
    // A second argument fetches that address instead, to compare with another server.
    const QString url = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : hub.origin().toString() + QStringLiteral("/files/T1.mp4");

    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const downloader::DownloadManagerOptions options {
        .databasePath = dir.filePath(QStringLiteral("tasks.sqlite"))};
    downloader::DownloadManager manager(options);
    tolvex::testing::runTask(manager.start(), kNoLimitMs);
    bool complete = false;
    int progressSteps = 0;
    QObject::connect(&manager, &downloader::DownloadManager::progressChanged, [&] { ++progressSteps; });
    QObject::connect(
        &manager, &downloader::DownloadManager::statusChanged, [&](const downloader::TaskRecord &record) {
            complete = complete || record.status == downloader::DownloadStatus::Complete;
        });
    const auto managerMs = [&](const downloader::DownloadTask &task) -> std::optional<qint64> {
        complete = false;
        progressSteps = 0;
        QElapsedTimer timer;
        timer.start();
        if (!tolvex::testing::runTask(manager.enqueue(task), kNoLimitMs))
            return std::nullopt;
        while (!complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return timer.elapsed();
    };
    std::vector<double> curlRates;
    std::vector<double> managerRates;
    std::vector<double> nullRates;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        downloader::DownloadTask task;
        task.taskId = QStringLiteral("bench-%1").arg(round);
        task.url = QUrl(url);
        task.baseDirectory = dir.path();
        task.directory = QStringLiteral("Downloads");
        task.filename = task.taskId + QStringLiteral(".bin");
        const QString curlFile = dir.filePath(QStringLiteral("Downloads/curl-%1.bin").arg(round));
        QDir(dir.path()).mkpath(QStringLiteral("Downloads"));

        std::optional<qint64> manager;
        qint64 curl = 0;
        if (round % 2) {
            curl = curlMs(url, curlFile);
            manager = managerMs(task);
        } else {
            manager = managerMs(task);
            curl = curlMs(url, curlFile);
        }
        if (!manager) {
            std::fprintf(stderr, "not enqueued\n");
            return 1;
        }
        const qint64 toNull = curlMs(url, QStringLiteral("/dev/null"));
        const bool sizesRight
            = QFile(task.filePath()).size() == kFileSize && QFile(curlFile).size() == kFileSize;
        QFile::remove(task.filePath());
        QFile::remove(curlFile);
        if (!sizesRight) {
            std::fprintf(stderr, "wrong size\n");
            return 1;
        }
        curlRates.push_back(megabytesPerSecond(curl));
        managerRates.push_back(megabytesPerSecond(*manager));
        nullRates.push_back(megabytesPerSecond(toNull));
        ratios.push_back(double(curl) / double(*manager));
        // The steps show that progress is still reported while the bytes flow.
        std::printf("round %d: curl %.1f MB/s, download manager %.1f MB/s (%d progress steps, %lld by its"
                    " interval), ratio %.3f; curl to /dev/null %.1f MB/s\n",
            round + 1, curlRates.back(), managerRates.back(), progressSteps,
            qlonglong(*manager / options.progressInterval.count()), ratios.back(), nullRates.back());
    }
    std::printf(
        "download of 1 GiB from the test hub into new files, medians of %d rounds: curl %.1f MB/s, download"
        " manager %.1f MB/s, ratio %.3f (goal: at least 0.95); curl to /dev/null %.1f MB/s\n",
        rounds, median(curlRates), median(managerRates), median(ratios), median(nullRates));
    return 0;
}
