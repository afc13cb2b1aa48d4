// Seeking in a replay recording on the local hub's HLS (its 10-minute 640x360 clock recording in
// 2-s segments), against the mpv program
// making the same seeks over its IPC socket:
//  1. one seek: from the seek call to the seek's restart (libmpv's and the mpv program's
//     "playback-restart" event alike: the same stopping event on both sides), median of 20;
//     goal: this player's median at most 1.2 times mpv's. This player's first picture after the
//     restart is printed beside it (the program runs without video output, so it has none);
//  2. a 2 s drag on the seek bar (a move every 1/60 s, each asking for a seek while one is on
//     its way), then the release: from the release to the first frame there, median of 11; goal:
//     at most 1.2 times one seek's median; the restart figures beside it.
// Usage: replay_seek_bench
#include "core/media/release_queue.h"
#include "core/player_controls/seek_bar_model.h"
#include "core/startup/replay_library.h"
#include "features/replay/application/mpv_replay_player.h"
#include "bench_support.h"
#include "clock_hub.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using tolvex::replay::MpvReplayPlayer;

namespace {

constexpr int kSeeks = 20;
constexpr int kDrags = 11;
// Places far enough apart that no seek lands in what is already read ahead.
constexpr qint64 kTargetsMs[] = {100'000, 400'000, 200'000, 500'000, 50'000, 300'000};

// Polled every millisecond: the times are measured to the millisecond.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return tolvex::bench::waitFor(done, ms, 1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

/// Times since timer started of the player's next restart and of its first picture after it.
struct SeekTimes
{
    double restart = -1;
    double picture = -1;
};

SeekTimes timesAfterRestart(MpvReplayPlayer &player, const QElapsedTimer &timer, bool &restarted)
{
    SeekTimes times;
    const auto before = player.videoSource()->frames()->latest().serial;
    if (!waitFor([&] { return restarted; }, 10000))
        return times;
    times.restart = msSince(timer);
    // mpv restarts once it has handed the new place's first frame to the renderer: drawn before
    // the restart is seen, that frame is on screen by then; else it is the next one drawn.
    // (Waiting for a frame after the restart in both cases made the figure a matter of the
    // recording's frame phase: at 5 frames a second, a second frame comes up to 200 ms later.)
    const auto atRestart = player.videoSource()->frames()->latest().serial;
    if (atRestart > before) {
        times.picture = times.restart;
        return times;
    }
    if (waitFor([&] { return player.videoSource()->frames()->latest().serial > atRestart; }, 10000))
        times.picture = msSince(timer);
    return times;
}

std::vector<SeekTimes> ownSeeks(MpvReplayPlayer &player)
{
    std::vector<SeekTimes> times;
    bool restarted = false;
    QObject::connect(&player, &tolvex::controls::SeekablePlayer::seekRestarted, &player, [&] { restarted = true; });
    for (int i = 0; i < kSeeks; ++i) {
        restarted = false;
        QElapsedTimer timer;
        timer.start();
        player.seek(kTargetsMs[i % std::size(kTargetsMs)]);
        times.push_back(timesAfterRestart(player, timer, restarted));
    }
    QObject::disconnect(&player, &tolvex::controls::SeekablePlayer::seekRestarted, &player, nullptr);
    return times;
}

std::vector<SeekTimes> ownDrags(MpvReplayPlayer &player)
{
    std::vector<SeekTimes> times;
    tolvex::controls::SeekBarModel bar;
    bar.setPlayer(&player);
    bool restarted = false;
    qint64 releaseTarget = -1;
    QObject::connect(&player, &tolvex::controls::SeekablePlayer::seekRestarted, &player, [&] {
        // Only the restart at the release's place counts.
        if (releaseTarget >= 0 && std::abs(player.positionMs() - releaseTarget) < 1500)
            restarted = true;
    });
    for (int i = 0; i < kDrags; ++i) {
        restarted = false;
        releaseTarget = -1;
        bar.hover(0.1);
        bar.press();
        QElapsedTimer drag;
        drag.start();
        for (int step = 1; step <= 120; ++step) {
            bar.move(0.1 + 0.7 * step / 120.0);
            waitFor([&] { return drag.elapsed() >= step * 1000 / 60; }, 100);
        }
        const double fraction = i % 2 ? 0.2 : 0.9;
        releaseTarget = qint64(double(bar.durationMs()) * fraction);
        QElapsedTimer timer;
        timer.start();
        bar.release(fraction);
        times.push_back(timesAfterRestart(player, timer, restarted));
        waitFor([] { return false; }, 300);
    }
    return times;
}

std::vector<double> mpvSeeks(const QString &playlist, const QString &socketPath)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mpv.start(QStringLiteral("mpv"),
              {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
               QStringLiteral("--keep-open=yes"), QStringLiteral("--really-quiet"),
               QStringLiteral("--demuxer-lavf-o=live_start_index=0"), QStringLiteral("--force-seekable=yes"),
               QStringLiteral("--input-ipc-server=") + socketPath, playlist});
    QLocalSocket socket;
    if (!waitFor([&] {
            if (socket.state() != QLocalSocket::ConnectedState)
                socket.connectToServer(socketPath);
            return socket.waitForConnected(10);
        }, 10000))
        return {};
    bool restarted = false;
    QByteArray pending;
    QObject::connect(&socket, &QLocalSocket::readyRead, &socket, [&] {
        pending += socket.readAll();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QJsonObject event = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            if (event.value(QStringLiteral("event")).toString() == QLatin1String("playback-restart"))
                restarted = true;
        }
    });
    // The first start is a restart too.
    waitFor([&] { return restarted; }, 15000);
    waitFor([] { return false; }, 1000);
    std::vector<double> times;
    for (int i = 0; i < kSeeks; ++i) {
        restarted = false;
        const QByteArray command = QByteArrayLiteral("{\"command\":[\"seek\",")
            + QByteArray::number(double(kTargetsMs[i % std::size(kTargetsMs)]) / 1000.0, 'f', 3)
            + QByteArrayLiteral(",\"absolute\"]}\n");
        QElapsedTimer timer;
        timer.start();
        socket.write(command);
        socket.flush();
        times.push_back(waitFor([&] { return restarted; }, 10000) ? msSince(timer) : -1);
    }
    socket.write("{\"command\":[\"quit\"]}\n");
    socket.flush();
    mpv.waitForFinished(5000);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (const QString failure = tolvex::startup::initializeReplayPlayerLibrary(); !failure.isEmpty()) {
        std::fprintf(stderr, "libmpv: %s\n", qPrintable(failure));
        return 1;
    }
    QTemporaryDir folder;
    testhub::TestHub hub;
    const QString playlist = tolvex::bench::serveClockRecording(hub).toString();
    if (playlist.isEmpty())
        return 1;

    auto queue = std::make_shared<tolvex::media::ReleaseQueue>();
    std::vector<SeekTimes> own;
    std::vector<SeekTimes> drags;
    {
        MpvReplayPlayer player(queue);
        auto lavf = player.setProperty(QStringLiteral("demuxer-lavf-o"), QStringLiteral("live_start_index=0"));
        lavf.start([](std::exception_ptr) {});
        auto seekable = player.setProperty(QStringLiteral("force-seekable"), QStringLiteral("yes"));
        seekable.start([](std::exception_ptr) {});
        player.setVolume(0);
        player.open(QUrl(playlist));
        if (!waitFor([&] { return player.videoSource()->frames()->latest().serial > 0 || !player.errorText().isEmpty(); },
                     20000)
            || !player.errorText().isEmpty()) {
            std::fprintf(stderr, "the player did not start: %s\n", qPrintable(player.errorText()));
            return 1;
        }
        waitFor([] { return false; }, 1000);
        own = ownSeeks(player);
        drags = ownDrags(player);
        player.dispose();
    }
    queue->waitIdle();
    const std::vector<double> reference = mpvSeeks(playlist, folder.filePath(QStringLiteral("mpv.sock")));

    const auto medianOf = [](const std::vector<SeekTimes> &all, double SeekTimes::*field) {
        std::vector<double> values;
        for (const SeekTimes &times : all)
            values.push_back(times.*field);
        return median(values);
    };
    const double restartMedian = medianOf(own, &SeekTimes::restart);
    const double pictureMedian = medianOf(own, &SeekTimes::picture);
    const double mpvMedian = median(reference);
    const double dragRestartMedian = medianOf(drags, &SeekTimes::restart);
    const double dragPictureMedian = medianOf(drags, &SeekTimes::picture);
    std::printf("seek to restart, median of %d: this player %.1f ms, mpv %.1f ms, ratio %.2f (goal <= 1.2)\n",
                kSeeks, restartMedian, mpvMedian, mpvMedian > 0 ? restartMedian / mpvMedian : -1.0);
    std::printf("seek to this player's first picture, median of %d: %.1f ms\n", kSeeks, pictureMedian);
    std::printf("release after a 2 s drag at 60 Hz to first picture, median of %d: %.1f ms, %.2f x one seek's "
                "first picture (goal <= 1.2)\n",
                kDrags, dragPictureMedian, pictureMedian > 0 ? dragPictureMedian / pictureMedian : -1.0);
    std::printf("release after a 2 s drag at 60 Hz to restart, median of %d: %.1f ms, %.2f x one seek's restart\n",
                kDrags, dragRestartMedian, restartMedian > 0 ? dragRestartMedian / restartMedian : -1.0);
    return 0;
}
