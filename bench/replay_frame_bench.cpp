// Frame time while a replay plays on the local hub's clock recording: the card's picture with
// the control bar shown against the same picture with the bar faded out (the bar's seek bar and
// time text follow every position event). Each frame's time is the scene graph's work on it,
// from the start of its synchronisation to its swap; the states alternate every 4 s, twelve times
// each, so that drift in the machine's load falls on both. Prints the median and the 95th
// percentile of each, the frames per second, and the ratio of the medians (goal: at most 1.1).
// Run it on a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bin/replay_frame_bench
#include "core/constant/localization/generated/l10n.h"
#include "core/media/release_queue.h"
#include "core/theme/bundled_fonts.h"
#include "features/replay/application/mpv_replay_player.h"
#include "bench_support.h"
#include "clock_hub.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tolvex_Core_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_PlayerControlsPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_RoutingPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_LocalizationPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_StatePlugin)

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 12;
constexpr int kPhaseMs = 4000;
// After a change of state: the bar's 200 ms fade and the frames in flight are not measured.
constexpr int kSettleMs = 500;

/// Frame times in milliseconds, written on the render thread while recording is on.
class FrameTimes
{
public:
    explicit FrameTimes(QQuickWindow &window)
    {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] { m_start = Clock::now(); },
            Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
            const std::lock_guard lock(m_mutex);
            if (m_into)
                m_into->push_back(ms);
        }, Qt::DirectConnection);
    }

    void recordInto(std::vector<double> *into)
    {
        const std::lock_guard lock(m_mutex);
        m_into = into;
    }

private:
    Clock::time_point m_start;
    std::mutex m_mutex;
    std::vector<double> *m_into = nullptr;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(fraction * double(values.size() - 1))];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    tolvex::registerBundledFonts();
    S::load(LocaleId {"en", std::nullopt, "US"});
    if (const QString failure = tolvex::startup::initializeReplayPlayerLibrary(); !failure.isEmpty()) {
        std::fprintf(stderr, "libmpv: %s\n", qPrintable(failure));
        return 1;
    }
    testhub::TestHub hub;
    const QUrl playlist = tolvex::bench::serveClockRecording(hub);
    if (playlist.isEmpty())
        return 1;

    auto queue = std::make_shared<tolvex::media::ReleaseQueue>();
    std::vector<double> shown;
    std::vector<double> hidden;
    int shownFrames = 0;
    int hiddenFrames = 0;
    {
        tolvex::replay::MpvReplayPlayer player(queue);
        player.setVolume(0);
        player.open(playlist);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)},
            {QStringLiteral("source"), QVariant::fromValue(player.videoSource())}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Bench/ReplayFrames/replay_frames/ReplayFrameScene.qml")));
        if (view.status() != QQuickView::Ready) {
            std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
            return 1;
        }
        view.resize(1280, 720);
        view.show();
        if (!tolvex::bench::waitFor([&] { return player.positionMs() > 1000 || !player.errorText().isEmpty(); }, 30000)
            || !player.errorText().isEmpty()) {
            std::fprintf(stderr, "the player did not start: %s\n", qPrintable(player.errorText()));
            return 1;
        }
        FrameTimes times(view);
        for (int round = 0; round < kRounds; ++round) {
            for (const bool barShown : {true, false}) {
                view.rootObject()->setProperty("barShown", barShown);
                tolvex::bench::waitMs(kSettleMs);
                std::vector<double> &into = barShown ? shown : hidden;
                const std::size_t before = into.size();
                times.recordInto(&into);
                tolvex::bench::waitMs(kPhaseMs);
                times.recordInto(nullptr);
                (barShown ? shownFrames : hiddenFrames) += int(into.size() - before);
            }
        }
        player.dispose();
    }
    queue->waitIdle();

    const double seconds = kRounds * kPhaseMs / 1000.0;
    const double shownMedian = percentile(shown, 0.5);
    const double hiddenMedian = percentile(hidden, 0.5);
    std::printf("frame time, bar shown: median %.2f ms, 95th percentile %.2f ms, %.1f frames/s\n", shownMedian,
        percentile(shown, 0.95), shownFrames / seconds);
    std::printf("frame time, bar hidden: median %.2f ms, 95th percentile %.2f ms, %.1f frames/s\n", hiddenMedian,
        percentile(hidden, 0.95), hiddenFrames / seconds);
    std::printf("shown / hidden median: %.2f (goal <= 1.1)\n", hiddenMedian > 0 ? shownMedian / hiddenMedian : -1.0);
    return 0;
}
