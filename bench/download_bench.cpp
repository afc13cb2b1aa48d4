// The download manager's throughput against curl: one 200 MB file from the local test hub,
// fetched by curl and by the download manager, each into a file in the same folder. Prints both
// throughputs of each round with the progress steps the manager reported, then the best of each
// and their ratio (manager / curl). The first argument is the number of rounds (1).
#include "support/run_task.h"
#include "core/state/task.h"
#include "features/downloader/platform/download_manager.h"
#include "testhub/test_hub.h"

#include <QCoreApplication>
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

constexpr qint64 kFileSize = 200LL * 1024 * 1024;

double megabytesPerSecond(qint64 milliseconds)
{
    return double(kFileSize) / (1024.0 * 1024.0) / (double(milliseconds) / 1000.0);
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

    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1;
    qint64 curlBest = std::numeric_limits<qint64>::max();
    qint64 managerBest = std::numeric_limits<qint64>::max();
    downloader::DownloadManager manager({.databasePath = dir.filePath(QStringLiteral("tasks.sqlite"))});
    tolvex::testing::runTask(manager.start(), kNoLimitMs);
    bool complete = false;
    int progressSteps = 0;
    QObject::connect(&manager, &downloader::DownloadManager::progressChanged, [&] { ++progressSteps; });
    QObject::connect(
        &manager, &downloader::DownloadManager::statusChanged, [&](const downloader::TaskRecord &record) {
            complete = complete || record.status == downloader::DownloadStatus::Complete;
        });
    for (int round = 0; round < rounds; ++round) {
        QProcess curl;
        QElapsedTimer timer;
        timer.start();
        curl.start(QStandardPaths::findExecutable(QStringLiteral("curl")),
            {QStringLiteral("-s"), QStringLiteral("-o"), dir.filePath(QStringLiteral("curl.bin")), url});
        while (curl.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 curlMs = timer.elapsed();
        curlBest = std::min(curlBest, curlMs);

        downloader::DownloadTask task;
        task.taskId = QStringLiteral("bench-%1").arg(round);
        task.url = QUrl(url);
        task.baseDirectory = dir.path();
        task.directory = QStringLiteral("Downloads");
        task.filename = task.taskId + QStringLiteral(".bin");
        complete = false;
        progressSteps = 0;
        timer.restart();
        if (!tolvex::testing::runTask(manager.enqueue(task), kNoLimitMs)) {
            std::fprintf(stderr, "not enqueued\n");
            return 1;
        }
        while (!complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 managerMs = timer.elapsed();
        managerBest = std::min(managerBest, managerMs);
        // The steps show that progress is still reported while the bytes flow.
        std::printf("round %d: curl %.1f MB/s, download manager %.1f MB/s (%d progress steps)\n", round + 1,
            megabytesPerSecond(curlMs), megabytesPerSecond(managerMs), progressSteps);
        if (QFile(task.filePath()).size() != kFileSize) {
            std::fprintf(stderr, "wrong size\n");
            return 1;
        }
    }
    std::printf(
        "download of 200 MB from the test hub: curl %.1f MB/s, download manager %.1f MB/s, ratio %.3f\n",
        megabytesPerSecond(curlBest), megabytesPerSecond(managerBest),
        double(curlBest) / double(managerBest));
    return 0;
}
