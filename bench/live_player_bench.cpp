// Live players against their references, on the local hub's HTTP-FLV streams (a testhub program
// on loopback, so that the hub's work counts for neither side):
//  1. open to first frame: this player (initialize() to the first picture) against the mpv
//     program (its own clock from start to "first video frame"), each on a fresh stream path;
//     the figure is the ratio of the medians (goal: at most 1.2);
//  2. CPU and memory of 1, 4 and 16 simultaneous players for a while, against 16 bare
//     `ffmpeg -f null` decodes of the same streams (goal: at most 1.3 times their sum).
// With --grid: 16 players shown in a 4 x 4 grid of video views in a window, as the live grid
// shows them: the frames each player draws and each view presents per second, and the
// process's CPU. Run it on a display (xvfb-run -a -s "-screen 0 1920x1080x24"), where the
// OpenGL of the X server is the software one.
// Usage: live_player_bench <testhub program> [--grid]
#include "bench_support.h"

#include "core/media/mpv_starter.h"
#include "core/media/release_queue.h"
#include "core/media/video_view.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/mpv_live_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QRegularExpression>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using tolvex::bench::cpuSeconds;
using tolvex::bench::median;
using tolvex::bench::startPlayersAndTestHub;
using tolvex::bench::waitFor;
using tolvex::bench::waitMs;
using tolvex::live::MpvLivePlayer;

namespace {

constexpr int kTrials = 7;
constexpr int kLoadSeconds = 15;
int g_nextPath = 1;

/// The players' release worker and starter, as the live player factory sets them up.
struct BackEnd
{
    std::shared_ptr<tolvex::media::ReleaseQueue> queue = std::make_shared<tolvex::media::ReleaseQueue>();
    std::shared_ptr<tolvex::media::MpvStarter> starter = std::make_shared<tolvex::media::MpvStarter>(
        queue, tolvex::live::MpvLivePlayerFactory::openingAtOnce());
};

// A stream of its own (a timeline that starts with it) that shows channel 1's substream picture,
// which the hub makes once.
QString freshStream(const QString &origin)
{
    return QStringLiteral("%1/live/bench%2/862030000041024_1_1.flv").arg(origin).arg(g_nextPath++);
}

std::shared_ptr<MpvLivePlayer> openPlayer(const QString &address, const BackEnd &backEnd)
{
    auto player = std::make_shared<MpvLivePlayer>(QUrl(address), backEnd.starter, tolvex::live::LiveWatchdog{});
    tolvex::live::applyLiveStreamOptions(*player);
    auto volume = player->setVolume(0);
    volume.start([](std::exception_ptr) {});
    player->initialize();
    player->play();
    return player;
}

double ownFirstFrameMs(const QString &origin, const BackEnd &backEnd)
{
    QElapsedTimer timer;
    timer.start();
    auto player = openPlayer(freshStream(origin), backEnd);
    if (!waitFor([&] { return player->value().initialized || player->value().hasError(); }, 20000)
        || player->value().hasError())
        return -1;
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    player->release();
    backEnd.queue->waitIdle();
    return elapsed;
}

double mpvFirstFrameMs(const QString &origin)
{
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
            QStringLiteral("--frames=1"), QStringLiteral("--msg-time"), QStringLiteral("--msg-level=all=v"),
            freshStream(origin)});
    if (!mpv.waitForFinished(30000))
        return -1;
    static const QRegularExpression line(QStringLiteral("\\[\\s*([0-9.]+)\\].*first video frame after restart shown"));
    const auto match = line.match(QString::fromUtf8(mpv.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
}

struct Usage
{
    double cpuSeconds = 0;
    double memoryMiB = 0;
};

Usage ownPlayers(const QString &origin, int count, const BackEnd &backEnd)
{
    const double memoryBefore = tolvex::bench::residentMiB(getpid());
    std::vector<std::shared_ptr<MpvLivePlayer>> players;
    for (int i = 0; i < count; ++i)
        players.push_back(openPlayer(freshStream(origin), backEnd));
    waitFor([&] { return std::all_of(players.begin(), players.end(), [](auto &p) { return p->value().initialized; }); },
        20000);
    waitMs(2000);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    waitMs(kLoadSeconds * 1000);
    Usage usage{cpuSeconds(RUSAGE_SELF) - cpuBefore, tolvex::bench::residentMiB(getpid()) - memoryBefore};
    for (auto &player : players) {
        if (player->value().hasError())
            std::printf("  player error: %s\n", qPrintable(player->value().errorDescription()));
        player->release();
    }
    players.clear();
    backEnd.queue->waitIdle();
    return usage;
}

Usage ffmpegDecodes(const QString &origin, int count)
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(freshStream(origin));
    // The players are muted and decode no audio.
    const tolvex::bench::DecodeUsage usage = tolvex::bench::bareDecodes(addresses, kLoadSeconds);
    return {usage.cpuSeconds, usage.memoryMiB};
}

/// 16 players in a 4 x 4 grid of views, as the live grid shows them: per stream, the frames
/// its player draws and its view presents per second over the load window.
void gridOfSixteen(const QString &origin, const BackEnd &backEnd)
{
    constexpr int kSide = 4;
    constexpr QSize kCell(320, 180);
    QQuickWindow window;
    window.resize(kCell.width() * kSide, kCell.height() * kSide);
    std::vector<std::shared_ptr<MpvLivePlayer>> players;
    std::vector<tolvex::media::VideoView *> views;
    for (int i = 0; i < kSide * kSide; ++i) {
        players.push_back(openPlayer(freshStream(origin), backEnd));
        auto *view = new tolvex::media::VideoView(window.contentItem());
        view->setPosition(QPointF((i % kSide) * kCell.width(), (i / kSide) * kCell.height()));
        view->setSize(kCell);
        view->setSource(players.back()->videoSource());
        views.push_back(view);
    }
    // Read while the UI thread is blocked in the scene's synchronisation, when views write it.
    std::vector<quint64> lastShown(views.size(), 0);
    std::vector<std::atomic<int>> presented(views.size());
    std::atomic_bool counting = false;
    std::atomic<int> windowFrames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (counting)
            ++windowFrames;
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [&] {
        for (std::size_t i = 0; i < views.size(); ++i) {
            const quint64 shown = views[i]->shownSerial();
            if (shown != lastShown[i] && counting)
                ++presented[i];
            lastShown[i] = shown;
        }
    }, Qt::DirectConnection);
    QByteArray renderer = "no OpenGL";
    QObject::connect(&window, &QQuickWindow::sceneGraphInitialized, &window, [&] {
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    }, Qt::DirectConnection);
    window.show();
    waitFor([&] { return std::all_of(players.begin(), players.end(), [](auto &p) { return p->value().initialized; }); },
        20000);
    waitMs(2000);

    std::vector<quint64> drawnBefore;
    for (auto &player : players)
        drawnBefore.push_back(player->videoSource()->frames()->latest().serial);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer elapsed;
    elapsed.start();
    counting = true;
    waitMs(kLoadSeconds * 1000);
    counting = false;
    const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;

    std::vector<double> drawnRates;
    std::vector<double> presentedRates;
    for (std::size_t i = 0; i < players.size(); ++i) {
        drawnRates.push_back(double(players[i]->videoSource()->frames()->latest().serial - drawnBefore[i]) / seconds);
        presentedRates.push_back(presented[i] / seconds);
        if (players[i]->value().hasError())
            std::printf("  player error: %s\n", qPrintable(players[i]->value().errorDescription()));
    }
    const auto [minimum, maximum] = std::minmax_element(presentedRates.begin(), presentedRates.end());
    std::printf("16 players in a 4 x 4 grid (OpenGL on %s, %d x %d): per stream drawn %.1f fps, presented %.1f fps "
                "(median; lowest %.1f, highest %.1f); the window %.1f frames/s; CPU %.2f s in %.0f s (%.0f %% of one core)\n",
        renderer.constData(),
        window.width(), window.height(), median(drawnRates), median(presentedRates), *minimum, *maximum, windowFrames / seconds, cpu, seconds,
        100 * cpu / seconds);
    for (auto &player : players)
        player->release();
    backEnd.queue->waitIdle();
}

} // namespace

int main(int argc, char **argv)
{
    const bool grid = argc > 2 && std::strcmp(argv[2], "--grid") == 0;
    // Only the grid shows anything.
    if (!grid && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The players draw in software; the scene graph uses OpenGL, as the application's does.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: live_player_bench <testhub program> [--grid]\n");
        return 2;
    }
    QProcess hub;
    const QString origin = startPlayersAndTestHub(hub, argv[1]);
    if (origin.isEmpty())
        return 1;
    const BackEnd backEnd;
    // The hub makes the stream's picture on its first request: not part of any measure.
    ownFirstFrameMs(origin, backEnd);
    if (grid) {
        gridOfSixteen(origin, backEnd);
        hub.kill();
        hub.waitForFinished();
        return 0;
    }

    std::vector<double> own;
    std::vector<double> cli;
    for (int i = 0; i < kTrials; ++i) {
        own.push_back(ownFirstFrameMs(origin, backEnd));
        cli.push_back(mpvFirstFrameMs(origin));
    }
    std::printf("open to first frame (median of %d): player %.0f ms, mpv program %.0f ms, ratio %.2f\n", kTrials,
        median(own), median(cli), median(own) / median(cli));

    const Usage reference = ffmpegDecodes(origin, 16);
    std::printf("16 ffmpeg -f null decodes: CPU %.2f s in %d s, memory %.0f MiB\n", reference.cpuSeconds,
        kLoadSeconds, reference.memoryMiB);
    for (const int count : {1, 4, 16}) {
        const Usage usage = ownPlayers(origin, count, backEnd);
        std::printf("%2d players: CPU %.2f s in %d s, memory %.0f MiB", count, usage.cpuSeconds, kLoadSeconds,
            usage.memoryMiB);
        if (count == 16)
            std::printf(" (CPU %.2f x, memory %.2f x the 16 decodes)", usage.cpuSeconds / reference.cpuSeconds,
                usage.memoryMiB / reference.memoryMiB);
        std::printf("\n");
    }
    hub.kill();
    hub.waitForFinished();
    return 0;
}
