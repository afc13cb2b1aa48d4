// The application's live screen at 1920 x 1080 on the local hub's substreams (a testhub program
// on loopback, so that the hub's work counts for neither side), signed in as the fleet with 250
// channels:
//  1. 16 cells (4 x 4) and 144 cells (16 x 9): the frames each cell presents per second (goal:
//     every cell at least 24 of 25), the process's resident memory (goal at 16 x 9: at most
//     1 GiB) and its CPU against as many video-only bare
//     `ffmpeg -threads 1 -i <address> -an -f null -` decodes of the same addresses in the same
//     run, as the muted players decode no sound (goal: at most 1.3 times their sum);
//  2. switching 2 x 2 -> 4 x 4 -> 8 x 6 -> 16 x 9 -> 4 x 3 while playing: the players of cells
//     that stay on screen that the hub saw open again (goal: none), the longest time such a
//     cell showed no new frame (goal: at most 100 ms), the longest time the UI thread did not
//     come back to its event loop (goal: at most 50 ms), and how long until every cell of the
//     new layout showed a picture.
// With --small it runs only the 16 cells of 1. against their bare decodes; with --switches only
// the layout changes (2.), with 144 channels chosen.
// With --masked it measures instead the 16 cells of 4 x 4 unmasked and then with every cell of
// every channel marked, so that each picture is pixelated whole: the process's CPU masked against
// unmasked (goal: at most 1.2 times), each against the bare decodes, and the frames each cell
// presents.
// With --peers it measures the 16 cells of 4 x 4 against the programs a user could run instead,
// over the same 20 s and the same addresses: 16 video-only `ffmpeg -f null` decodes (the floor),
// 16 `mpv --vo=x11` windows in the cells' places and sizes with the application's settings (one
// decoder thread, bilinear undithered scaling on one thread, no sound: the peer of the goal),
// and the same windows on mpv's defaults with `--vo=x11` and `--vo=gpu` beside it: the CPU cores
// each uses (CPU time over wall time) with the X server's meanwhile, the ratios with the X
// server counted on both sides, and the frames every cell of the application presents per
// second (goal: at most 0.75 times the cores of the matched mpv, every cell at 24 or more). A
// peer that did not run all through has no figure; without the matched one the goal is not
// measured.
// The window is drawn with the scene graph the host program would choose on this display (Qt
// Quick's software renderer where the only OpenGL is a software rasteriser); a last argument
// --software-scene or --opengl-scene forces either, on Qt's default render loop for it.
// Each measurement also prints the share of the machine's time that its hypervisor stole
// meanwhile: on a shared virtual machine it comes and goes, and a run with much of it says
// little.
// --stall-times names, for the layout changes, each UI-thread stall over the goal by its start on
// the monotonic clock, to cut a profile recorded with `perf record -k mono` to them.
// Run it on a display, where the OpenGL of the X server is the software one:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bin/live_grid_bench build/bench/bin/testhub [--masked | --small | --switches | --peers] [--software-scene | --opengl-scene] [--stall-times]
#include "bench_support.h"
#include "peer_programs.h"
#include "scene_graph_choice.h"

#include "core/media/video_view.h"
#include "core/routing/router.h"
#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/authentication/application/auth_controller.h"
#include "features/authentication/application/token_store.h"
#include "features/initialization/iot_hub_provider.h"
#include "features/live/application/grid_layout_controller.h"
#include "features/live/application/live_channel_selection.h"
#include "features/mosaic/application/mosaic_settings_screen_controller.h"
#include "features/mosaic/presentation/mosaic_overlay.h"
#include "features/settings/application/preference_store.h"
#include "support/memory_token_store.h"
#include "testhub/hub_service.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

using namespace std::chrono_literals;
using tolvex::bench::cpuSeconds;
using tolvex::bench::median;
using tolvex::bench::startPlayersAndTestHub;
using tolvex::bench::waitFor;
using tolvex::bench::waitMs;
using tolvex::media::VideoView;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLoadSeconds = 15;
constexpr int kPeerSeconds = 20;
constexpr int kSettleMs = 4000;

struct Channel
{
    QString imei;
    qint64 number = 0;
};

/// The channels of the fleet of C0003, in the order the grid places them once added in it.
std::vector<Channel> fleetChannels()
{
    std::vector<Channel> channels;
    for (const auto &device : testhub::HubService::builtInFixture()["devices"]) {
        if (device["customerId"] != "C0003")
            continue;
        const QString imei = QString::fromStdString(device["info"]["id"].get<std::string>());
        for (int number = 1; number <= device["info"]["camCount"].get<int>(); ++number)
            channels.push_back({imei, number});
    }
    return channels;
}

/// The hub path of a view's stream: the view is named after its player's address.
QString streamPath(const VideoView *view)
{
    static const QString prefix = QStringLiteral("live-preview-player-");
    return QUrl(view->objectName().mid(prefix.size())).path();
}

/// Per stream path, the frames its view presented and the longest wait between two, read at
/// each scene synchronisation (the UI thread waits then, so the views may be read); and the
/// window's longest wait between two synchronisations and longest drawing of a frame, which tell
/// a cell's wait for its player from its wait for the window.
class PresentedFrames
{
public:
    explicit PresentedFrames(QQuickWindow &window)
    {
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this] { sample(); },
            Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::beforeRendering, &window, [this] {
            std::lock_guard lock(m_mutex);
            m_drawingFrom = Clock::now();
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            std::lock_guard lock(m_mutex);
            if (m_drawingFrom != Clock::time_point{})
                m_longestDrawing = std::max(m_longestDrawing, Clock::now() - m_drawingFrom);
        }, Qt::DirectConnection);
    }

    /// The views on screen now (UI thread).
    void setViews(const std::vector<VideoView *> &views)
    {
        std::lock_guard lock(m_mutex);
        // Each view's path is read here once: parsed from its name at every synchronisation, it
        // cost the application's side of the measurement work of the benchmark's own.
        m_views.clear();
        for (VideoView *view : views)
            m_views.push_back({view, streamPath(view)});
    }
    /// Starts counting afresh.
    void restart()
    {
        std::lock_guard lock(m_mutex);
        m_counts.clear();
        m_syncs = 0;
        m_started = Clock::now();
        m_lastSync = m_started;
        m_longestSyncGap = {};
        m_longestDrawing = {};
    }
    /// Since the restart: the longest wait between two synchronisations of the window's scene.
    Clock::duration longestSyncGap() const
    {
        std::lock_guard lock(m_mutex);
        return m_longestSyncGap;
    }
    /// Since the restart: the longest a frame took from its drawing's start until on screen.
    Clock::duration longestDrawing() const
    {
        std::lock_guard lock(m_mutex);
        return m_longestDrawing;
    }
    /// The window's frames since the restart (each frame synchronises the scene once).
    int windowFrames() const
    {
        std::lock_guard lock(m_mutex);
        return m_syncs;
    }
    struct Count
    {
        int frames = 0;
        Clock::duration longestGap{};
        /// When the longest gap ended.
        Clock::time_point longestGapEnd;
    };
    std::map<QString, Count> counts() const
    {
        std::lock_guard lock(m_mutex);
        std::map<QString, Count> result;
        for (const auto &[path, entry] : m_counts)
            result[path] = {entry.frames, entry.longestGap, entry.longestGapEnd};
        return result;
    }

private:
    struct Entry
    {
        quint64 serial = 0;
        Clock::time_point last;
        int frames = 0;
        Clock::duration longestGap{};
        Clock::time_point longestGapEnd;
    };
    void sample()
    {
        std::lock_guard lock(m_mutex);
        const Clock::time_point now = Clock::now();
        ++m_syncs;
        m_longestSyncGap = std::max(m_longestSyncGap, now - m_lastSync);
        m_lastSync = now;
        for (const auto &[view, path] : m_views) {
            // Cells that left the grid are gone; none goes while the UI thread waits here.
            if (!view)
                continue;
            const quint64 shown = view->shownSerial();
            Entry &entry = m_counts[path];
            if (entry.last == Clock::time_point{})
                entry.last = m_started;
            if (shown != 0 && shown != entry.serial) {
                ++entry.frames;
                if (now - entry.last > entry.longestGap) {
                    entry.longestGap = now - entry.last;
                    entry.longestGapEnd = now;
                }
                entry.last = now;
            }
            entry.serial = shown;
        }
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<QPointer<VideoView>, QString>> m_views;
    std::map<QString, Entry> m_counts;
    int m_syncs = 0;
    Clock::time_point m_started = Clock::now();
    Clock::time_point m_lastSync = m_started;
    Clock::duration m_longestSyncGap{};
    Clock::time_point m_drawingFrom;
    Clock::duration m_longestDrawing{};
};

/// The longest time the UI thread did not come back to its event loop: a timer asks every 2 ms,
/// and a gap between two of its calls is a stall of the thread that runs it. The stalls over
/// the goal are kept with their times on the monotonic clock, which perf can record with
/// (`perf record -k mono`), so that a profile can be cut down to what the thread did in them.
class UiThreadStalls
{
public:
    static constexpr auto kGoal = 50ms;

    struct Stall
    {
        Clock::time_point start;
        Clock::duration length;
    };

    UiThreadStalls()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            const Clock::duration gap = now - m_last;
            m_longest = std::max(m_longest, gap);
            if (gap > kGoal)
                m_overGoal.push_back({m_last, gap});
            m_last = now;
        });
    }
    void restart()
    {
        m_longest = {};
        m_overGoal.clear();
        m_last = Clock::now();
        m_timer.start();
    }
    Clock::duration longest() const { return m_longest; }
    const std::vector<Stall> &overGoal() const { return m_overGoal; }

private:
    QTimer m_timer;
    Clock::time_point m_last = Clock::now();
    Clock::duration m_longest{};
    std::vector<Stall> m_overGoal;
};

class Bench
{
public:
    Bench(QString origin)
        : m_origin(std::move(origin))
    {
        tolvex::registerBundledFonts();
        m_container->overrideWithValue(tolvex::settings::preferenceStoreProvider,
            std::shared_ptr<tolvex::settings::PreferenceStore>(std::make_shared<tolvex::settings::SettingsPreferenceStore>(
                m_preferences.filePath(QStringLiteral("preferences.ini")))));
        m_container->overrideWithValue(tolvex::initialization::hubEndpointProvider,
            tolvex::initialization::HubEndpoint{.baseUrl = QUrl(m_origin + QStringLiteral("/gps")),
                .timeouts = {.connect = 5s, .answer = 10s}});
        m_container->overrideWithValue(tolvex::auth::tokenStoreProvider,
            std::shared_ptr<tolvex::auth::TokenStore>(std::make_shared<tolvex::auth::MemoryTokenStore>()));
    }

    bool start()
    {
        m_window.setResizeMode(QQuickView::SizeRootObjectToView);
        m_window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        tolvex::state::installContainer(*m_window.engine(), m_container);
        m_window.setSource(QUrl::fromLocalFile(QStringLiteral(TOLVEX_ROOT_VIEW)));
        if (m_window.status() != QQuickView::Ready) {
            std::fprintf(stderr, "%s\n", qPrintable(m_window.errors().value(0).toString()));
            return false;
        }
        m_window.resize(1920, 1080);
        m_window.show();
        auto &auth = m_container->notifier(tolvex::auth::authControllerProvider);
        if (!waitFor([&] { return !m_container->read(tolvex::auth::authControllerProvider).isLoading(); }, 20000))
            return false;
        auth.login(QStringLiteral("operator"), QStringLiteral("Güvenli-Şifre1"));
        if (!waitFor([&] {
                const auto session = m_container->read(tolvex::auth::authControllerProvider);
                return session.isData() && session.value();
            }, 20000)) {
            std::fprintf(stderr, "no session\n");
            return false;
        }
        m_window.engine()
            ->singletonInstance<tolvex::routing::Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"))
            ->go(QStringLiteral("/live"));
        // The layout and the selection live while the live screen watches them: it has to be
        // there before they are set.
        if (!waitFor([&] {
                return m_container->contains(tolvex::live::gridLayoutControllerProvider)
                    && m_container->contains(tolvex::live::deviceChannelSelectedControllerProvider);
            }, 20000)) {
            std::fprintf(stderr, "the live screen did not come\n");
            return false;
        }
        return true;
    }

    void setLayout(int columns, int rows)
    {
        m_container->notifier(tolvex::live::gridLayoutControllerProvider).setLayout(columns, rows);
    }
    void add(const std::vector<Channel> &channels)
    {
        for (const Channel &channel : channels)
            m_container->notifier(tolvex::live::deviceChannelSelectedControllerProvider).add(channel.imei, {channel.number, QString()});
    }
    void remove(const std::vector<Channel> &channels)
    {
        for (const Channel &channel : channels)
            m_container->notifier(tolvex::live::deviceChannelSelectedControllerProvider).remove(channel.imei, {channel.number, QString()});
    }

    /// Stores for every device of channels a mosaic with every cell of those channels marked.
    void maskAll(const std::vector<Channel> &channels)
    {
        using namespace tolvex::mosaic;
        std::map<QString, QList<MosaicGrid>> grids;
        for (const Channel &channel : channels)
            grids[channel.imei].append(MosaicGrid::full(int(channel.number)));
        m_keepSaving = m_container->listen(mosaicSettingsScreenControllerProvider, [](const auto &) {});
        for (const auto &[imei, list] : grids)
            m_container->notifier(mosaicSettingsScreenControllerProvider).save(DeviceMosaicConfig(imei, list));
    }
    /// The overlays on screen that pixelate their whole picture.
    std::size_t fullOverlays()
    {
        std::size_t count = 0;
        countFull(m_window.contentItem(), count);
        return count;
    }

    /// The live views on screen now, with a picture.
    std::vector<VideoView *> shownViews()
    {
        // Looked for below the grid's cells alone: the whole window's items are thousands, and
        // walking them all on the UI thread was a good part of the stalls measured.
        if (!m_cells)
            m_cells = findItem(m_window.contentItem(), QStringLiteral("live-grid-cells"));
        std::vector<VideoView *> views;
        if (m_cells)
            collect(m_cells, views);
        return views;
    }
    /// Waits until count views show a picture, then counts the views' frames from there.
    bool waitForViews(std::size_t count, int ms)
    {
        // Each look walks the window's thousands of items on the UI thread: looked at every few
        // milliseconds, the walk itself would be the longest stall measured.
        constexpr int kLookEveryMs = 100;
        const bool shown = waitFor([&] {
            const auto views = shownViews();
            return views.size() == count && std::all_of(views.begin(), views.end(), [](VideoView *view) {
                return view->shownSerial() != 0;
            });
        }, ms, kLookEveryMs);
        m_frames.setViews(shownViews());
        return shown;
    }
    PresentedFrames &frames() { return m_frames; }
    /// Per stream path, where its view is on the screen, with its size.
    std::map<QString, QRect> cellGeometries()
    {
        std::map<QString, QRect> geometries;
        for (VideoView *view : shownViews()) {
            const QPointF topLeft = view->mapToGlobal(QPointF(0, 0));
            geometries[streamPath(view)] = QRectF(topLeft, view->size()).toRect();
        }
        return geometries;
    }

    /// The hub's opened and open connections per stream path.
    std::map<QString, std::pair<int, int>> connections()
    {
        QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(m_origin + QStringLiteral("/__control/live/connections"))));
        waitFor([&] { return reply->isFinished(); }, 10000);
        const auto json = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        std::map<QString, std::pair<int, int>> counts;
        if (json.is_object()) {
            for (auto it = json.begin(); it != json.end(); ++it)
                counts[QString::fromStdString(it.key())] = {it.value()["opened"].get<int>(), it.value()["open"].get<int>()};
        }
        return counts;
    }

private:
    static void countFull(QQuickItem *item, std::size_t &count)
    {
        if (!item->isVisible())
            return;
        if (auto *overlay = qobject_cast<tolvex::mosaic::MosaicOverlay *>(item)) {
            const auto &runs = overlay->runs();
            if (runs.size() == tolvex::mosaic::MosaicGrid::kRows && overlay->width() > 0)
                ++count;
        }
        for (QQuickItem *child : item->childItems())
            countFull(child, count);
    }
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    static void collect(QQuickItem *item, std::vector<VideoView *> &views)
    {
        if (!item->isVisible())
            return;
        if (auto *view = qobject_cast<VideoView *>(item)) {
            if (view->objectName().startsWith(QLatin1String("live-preview-player-")))
                views.push_back(view);
            return;
        }
        for (QQuickItem *child : item->childItems())
            collect(child, views);
    }

    QString m_origin;
    QTemporaryDir m_preferences;
    std::shared_ptr<tolvex::state::Container> m_container = std::make_shared<tolvex::state::Container>();
    QQuickView m_window;
    PresentedFrames m_frames{m_window};
    QPointer<QQuickItem> m_cells;
    QNetworkAccessManager m_network;
    tolvex::state::Subscription m_keepSaving;
};

/// The grid with count cells playing: per cell the frames presented per second, the process's
/// CPU against as many bare decodes of the same addresses.
struct GridFigures
{
    std::vector<double> rates;
    double windowRate = 0;
    double cpu = 0; ///< seconds, over the window scaled to exactly its length
    double xServerCpu = 0; ///< the X server's meanwhile
    double stolen = 0; ///< the share of the machine's time its hypervisor took meanwhile
    double residentMiB = 0; ///< the process's resident memory at the window's end
    QStringList paths;
};

GridFigures measureGrid(Bench &bench, std::size_t count, int seconds = kLoadSeconds)
{
    GridFigures figures;
    if (!bench.waitForViews(count, 180000)) {
        std::printf("  only %zu of %zu cells show a picture\n", bench.shownViews().size(), count);
        return figures;
    }
    waitMs(3000);
    bench.frames().restart();
    const tolvex::bench::XServerClock xServer;
    const tolvex::bench::StolenTime stolen;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer elapsed;
    elapsed.start();
    waitMs(seconds * 1000);
    const double wall = double(elapsed.elapsed()) / 1000;
    figures.cpu = (cpuSeconds(RUSAGE_SELF) - cpuBefore) * seconds / wall;
    figures.xServerCpu = xServer.secondsSinceStart() * seconds / wall;
    figures.stolen = stolen.shareSinceStart();
    figures.windowRate = bench.frames().windowFrames() / wall;
    figures.residentMiB = tolvex::bench::residentMiB(QCoreApplication::applicationPid());
    for (const auto &[path, count] : bench.frames().counts()) {
        figures.rates.push_back(count.frames / wall);
        figures.paths.append(path);
    }
    return figures;
}

QStringList addressesOf(const QString &origin, const GridFigures &grid)
{
    QStringList addresses;
    for (const QString &path : grid.paths)
        addresses.append(origin + path);
    return addresses;
}

void report(const char *name, const GridFigures &grid, double decodeCpu)
{
    if (grid.rates.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(grid.rates.begin(), grid.rates.end());
    const long below
        = std::count_if(grid.rates.begin(), grid.rates.end(), [](double rate) { return rate < 24; });
    std::printf(
        "%s: %zu cells present per cell %.1f fps (median; lowest %.1f, highest %.1f; %ld below 24) in "
        "%.1f window frames a second; CPU %.1f s in %d s (the X server's %.1f s) against %.1f s of as many"
        " video-only bare decodes: %.2f x; resident memory %.0f MiB (%.0f %% of the machine's time stolen by"
        " its hypervisor meanwhile)\n",
        name, grid.rates.size(), median(grid.rates), *lowest, *highest, below, grid.windowRate, grid.cpu,
        kLoadSeconds, grid.xServerCpu, decodeCpu, grid.cpu / decodeCpu, grid.residentMiB, grid.stolen * 100);
}

/// The 16 cells of 4 x 4 unmasked, then pixelated whole: CPU and frames, masked against unmasked
/// and each against video-only bare decodes of the same addresses.
int runMasked(Bench &bench, const QString &origin, const std::vector<Channel> &cells,
    const std::function<void()> &waitForClosedStreams)
{
    bench.setLayout(4, 4);
    bench.add(cells);
    const GridFigures plain = measureGrid(bench, cells.size());
    bench.maskAll(cells);
    if (!waitFor([&] { return bench.fullOverlays() == cells.size(); }, 30000)) {
        std::printf("only %zu of %zu cells are masked whole\n", bench.fullOverlays(), cells.size());
        return 1;
    }
    const GridFigures masked = measureGrid(bench, cells.size());
    if (plain.rates.empty() || masked.rates.empty())
        return 1;
    bench.remove(cells);
    waitForClosedStreams();
    const double decodes = tolvex::bench::bareDecodes(addressesOf(origin, plain), kLoadSeconds).cpuSeconds;
    report("4 x 4 unmasked", plain, decodes);
    report("4 x 4 masked", masked, decodes);
    std::printf("masked against unmasked: %.2f x CPU (goal: at most 1.2)\n", masked.cpu / plain.cpu);
    return 0;
}

/// Switching 2 x 2 -> 4 x 4 -> 8 x 6 -> 16 x 9 -> 4 x 3 while playing, with 144 channels chosen:
/// the cells on screen before and after each change keep their players, so the hub sees no new
/// connection of theirs and their pictures go on, while the UI thread keeps coming back to its
/// event loop. True when every change met the three goals. With listStalls it names each stall
/// over the goal by its start on the monotonic clock.
bool runSwitches(Bench &bench, bool listStalls)
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("layout changes while playing:\n");
    bool sequenceOk = true;
    bench.setLayout(2, 2);
    bench.waitForViews(4, 60000);
    waitMs(kSettleMs);
    UiThreadStalls stalls;
    // The same figures without a change, as a yardstick: what the stream and the machine give.
    bench.frames().restart();
    stalls.restart();
    waitMs(kSettleMs);
    Clock::duration restingGap{};
    for (const auto &[path, count] : bench.frames().counts())
        restingGap = std::max(restingGap, count.longestGap);
    std::printf("  at rest, 2 x 2 for %d ms: longest wait for a frame %lld ms; longest UI-thread stall %lld ms\n",
        kSettleMs, static_cast<long long>(duration_cast<milliseconds>(restingGap).count()),
        static_cast<long long>(duration_cast<milliseconds>(stalls.longest()).count()));
    int previousCapacity = 4;
    for (const auto &[columns, rows] : {std::pair{4, 4}, std::pair{8, 6}, std::pair{16, 9}, std::pair{4, 3}}) {
        const int capacity = columns * rows;
        const std::size_t stays = std::size_t(std::min(previousCapacity, capacity));
        const auto before = bench.connections();
        bench.frames().restart();
        stalls.restart();
        const Clock::time_point switched = Clock::now();
        const tolvex::bench::StolenTime stolen;
        bench.setLayout(columns, rows);
        const bool filled = bench.waitForViews(std::size_t(capacity), 120000);
        const auto fillMs = duration_cast<milliseconds>(Clock::now() - switched).count();
        waitMs(kSettleMs);
        const auto after = bench.connections();
        const auto frames = bench.frames().counts();
        int reopened = 0;
        Clock::duration longestGap{};
        Clock::time_point longestGapEnd;
        for (const auto &[path, count] : frames) {
            const auto was = before.find(path);
            const auto now = after.find(path);
            // Cells that were on screen before the change and are still.
            if (was == before.end() || was->second.second == 0 || now == after.end() || now->second.second == 0)
                continue;
            if (now->second.first != was->second.first)
                ++reopened;
            if (count.longestGap > longestGap) {
                longestGap = count.longestGap;
                longestGapEnd = count.longestGapEnd;
            }
        }
        const auto gapMs = duration_cast<milliseconds>(longestGap).count();
        const auto stallMs = duration_cast<milliseconds>(stalls.longest()).count();
        const auto gapEndMs = duration_cast<milliseconds>(longestGapEnd - switched).count();
        std::printf("  -> %d x %d: %zu cells stay, %d re-opened; longest wait for a frame in them %lld ms (ended %lld ms"
                    " after the change); longest UI-thread stall %lld ms; every cell shows a picture %s %lld ms\n",
            columns, rows, stays, reopened, static_cast<long long>(gapMs), static_cast<long long>(gapEndMs),
            static_cast<long long>(stallMs), filled ? "after" : "NOT after", static_cast<long long>(fillMs));
        std::printf("     the window: longest wait between two synchronisations %lld ms, longest drawing of a frame %lld ms;"
                    " the machine's time stolen by its hypervisor meanwhile %.0f %%\n",
            static_cast<long long>(duration_cast<milliseconds>(bench.frames().longestSyncGap()).count()),
            static_cast<long long>(duration_cast<milliseconds>(bench.frames().longestDrawing()).count()),
            stolen.shareSinceStart() * 100);
        if (listStalls) {
            for (const UiThreadStalls::Stall &stall : stalls.overGoal()) {
                std::printf("     stall from %.6f s for %lld ms\n",
                    std::chrono::duration<double>(stall.start.time_since_epoch()).count(),
                    static_cast<long long>(duration_cast<milliseconds>(stall.length).count()));
            }
        }
        sequenceOk = sequenceOk && reopened == 0 && gapMs <= 100 && stallMs <= 50;
        previousCapacity = capacity;
    }
    return sequenceOk;
}

/// One command line of program per address, its arguments made by line(cell, address).
std::vector<tolvex::bench::PeerCommand> peerCommands(const QString &program, const QStringList &addresses,
    const std::function<QStringList(int, const QString &)> &line)
{
    std::vector<tolvex::bench::PeerCommand> commands;
    for (int cell = 0; cell < addresses.size(); ++cell)
        commands.push_back({program, line(cell, addresses[cell])});
    return commands;
}

/// The 16 cells of 4 x 4 against 16 video-only bare decodes and 16 mpv windows in the cells'
/// places and sizes: drawn by X11 with the application's own decoding and scaling settings (the
/// peer of the goal), and, as a second line, on mpv's defaults, by X11 and by OpenGL; over the
/// same window on the same addresses. The X server draws every window: its CPU counts on both
/// sides. The application goes first; the peers start once it has let every stream go.
int runPeers(Bench &bench, const QString &origin, const std::vector<Channel> &cells,
    const std::function<void()> &waitForClosedStreams)
{
    using tolvex::bench::peerCores;
    constexpr int kStartSeconds = 5;
    constexpr double kGoal = 0.75;
    bench.setLayout(4, 4);
    bench.add(cells);
    const GridFigures grid = measureGrid(bench, cells.size(), kPeerSeconds);
    if (grid.rates.size() != cells.size())
        return 1;
    const std::map<QString, QRect> geometries = bench.cellGeometries();
    bench.remove(cells);
    waitForClosedStreams();

    const QStringList addresses = addressesOf(origin, grid);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // mpv's OpenGL output wants a runtime folder of its own; the screen is Xvfb's.
    QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const auto decode = [](int, const QString &address) {
        return QStringList {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"),
            QStringLiteral("1"), QStringLiteral("-i"), address, QStringLiteral("-an"), QStringLiteral("-f"),
            QStringLiteral("null"), QStringLiteral("-")};
    };
    // A window per address where its cell was, the size of the cell: no configuration, no sound.
    const auto window = [&](const QString &settings) {
        return [&, settings](int cell, const QString &address) {
            const QRect tile = geometries.at(grid.paths[cell]);
            return QStringList {QStringLiteral("--no-config"), QStringLiteral("--no-audio"),
                       QStringLiteral("--really-quiet")}
            + settings.split(QLatin1Char(' '))
                + QStringList {QStringLiteral("--geometry=%1x%2+%3+%4")
                                   .arg(tile.width())
                                   .arg(tile.height())
                                   .arg(tile.x())
                                   .arg(tile.y()),
                    address};
        };
    };
    // The players' own settings: one decoder thread (the streams' "video.decoder" option), and
    // the frame renderer's conversion, bilinear and undithered on one thread.
    const QString matched
        = QStringLiteral("--vo=x11 --vd-lavc-threads=1 --zimg-scaler=bilinear --zimg-dither=no"
                         " --zimg-threads=1 --sws-scaler=bilinear");
    struct Peer
    {
        const char *name;
        tolvex::bench::Cores cores;
        double total() const { return cores.own + cores.xServer; }
        bool ran() const { return cores.own > 0; }
    };
    const auto measure = [&](const char *name, const QString &program,
                             const std::function<QStringList(int, const QString &)> &line) {
        return Peer{name, peerCores(peerCommands(program, addresses, line), environment, kStartSeconds, kPeerSeconds)};
    };
    const Peer floor = measure("16 ffmpeg -an decodes (video only)", QStringLiteral("ffmpeg"), decode);
    const Peer matchedMpv
        = measure("16 mpv --vo=x11, the app's settings", QStringLiteral("mpv"), window(matched));
    const std::vector<Peer> defaultMpv {
        measure("16 mpv --vo=x11 on its defaults", QStringLiteral("mpv"), window(QStringLiteral("--vo=x11"))),
        measure("16 mpv --vo=gpu on its defaults", QStringLiteral("mpv"),
            window(QStringLiteral("--vo=gpu --gpu-context=x11egl"))),
    };
    const double appCores = grid.cpu / kPeerSeconds;
    const double appXServer = grid.xServerCpu / kPeerSeconds;
    const double appTotal = appCores + appXServer;
    std::printf(
        "4 x 4 of the hub's substreams over %d s, CPU cores (CPU time / wall time), with the X server's"
        " meanwhile and both together:\n",
        kPeerSeconds);
    const auto line = [&](const char *name, double own, double xServer) {
        std::printf("  %-38s %.2f cores + X server %.2f = %.2f", name, own, xServer, own + xServer);
        if (floor.ran())
            std::printf(", own %.2f x the video-only decodes", own / floor.cores.own);
    };
    for (const Peer *peer : {&floor, &matchedMpv, &defaultMpv[0], &defaultMpv[1]}) {
        if (!peer->ran()) {
            std::printf("  %-38s did not run all through: no figure\n", peer->name);
            continue;
        }
        line(peer->name, peer->cores.own, peer->cores.xServer);
        std::printf("\n");
    }
    const QByteArray loop = qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP") ? QByteArray("default")
                                                                          : qgetenv("QSG_RENDER_LOOP");
    const QByteArray application = (QQuickWindow::sceneGraphBackend() == QLatin1String("software")
                                           ? QByteArray("the app, software scene")
                                           : QByteArray("the app, OpenGL scene"))
        + " (" + loop + " loop)";
    line(application.constData(), appCores, appXServer);
    std::printf(" (%.0f %% of the machine's time stolen by its hypervisor meanwhile)\n", grid.stolen * 100);
    for (const Peer *peer : {&matchedMpv, &defaultMpv[0], &defaultMpv[1]}) {
        if (peer->ran())
            std::printf("  the app against %s, X server counted on both sides: %.2f x\n", peer->name,
                appTotal / peer->total());
    }
    std::printf("  pictures per second of the application's cells:");
    for (const double rate : grid.rates)
        std::printf(" %.1f", rate);
    const auto lowest = *std::min_element(grid.rates.begin(), grid.rates.end());
    std::printf(" (lowest %.1f) in %.1f window frames a second\n", lowest, grid.windowRate);
    if (!matchedMpv.ran()) {
        std::printf(
            "goal (at most %.2f x the cores of mpv with the app's settings, X server counted, every cell at"
            " 24 or more): not measured, that mpv did not run all through\n",
            kGoal);
        return 1;
    }
    const bool met = appTotal <= kGoal * matchedMpv.total() && lowest >= 24;
    std::printf(
        "goal (at most %.2f x the cores of mpv with the app's settings, X server counted, every cell at 24 or"
        " more): %s\n",
        kGoal, met ? "met" : "missed");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The players draw in software; the scene graph is the one the host would choose, or with
    // --software-scene Qt Quick's own software renderer, with --opengl-scene OpenGL, each forced
    // as a user's QT_QUICK_BACKEND would.
    const auto given = [&](const char *option) {
        return std::any_of(argv, argv + argc, [&](const char *argument) { return std::strcmp(argument, option) == 0; });
    };
    const bool stallTimes = given("--stall-times");
    const bool forced = given("--software-scene") || given("--opengl-scene");
    // As the host chooses: before the application object where the machine tells, else from the
    // renderer of the shared context the application object makes.
    const bool chosenBeforeApplication = !forced && SceneGraphChoice::applyBeforeApplication().has_value();
    QGuiApplication app(argc, argv);
    if (given("--software-scene"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    else if (given("--opengl-scene"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    else if (!chosenBeforeApplication)
        SceneGraphChoice::apply();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: live_grid_bench <testhub program> [--masked | --small | --switches | --peers] [--software-scene | --opengl-scene] [--stall-times]\n");
        return 2;
    }
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QProcess hub;
    const QString origin = startPlayersAndTestHub(hub, argv[1]);
    if (origin.isEmpty())
        return 1;
    const std::vector<Channel> channels = fleetChannels();
    if (channels.size() < 144) {
        std::fprintf(stderr, "the fleet has %zu channels, fewer than 144\n", channels.size());
        return 1;
    }
    const auto first = [&](std::size_t count) { return std::vector<Channel>(channels.begin(), channels.begin() + long(count)); };

    Bench bench(origin);
    if (!bench.start())
        return 1;
    // The references run once the grid has let its players go.
    const auto waitForClosedStreams = [&] {
        waitFor([&] {
            const auto counts = bench.connections();
            return std::all_of(counts.begin(), counts.end(), [](const auto &entry) { return entry.second.second == 0; });
        }, 30000);
    };
    if (mode == "--masked") {
        const int result = runMasked(bench, origin, first(16), waitForClosedStreams);
        hub.kill();
        hub.waitForFinished();
        return result;
    }
    if (mode == "--peers") {
        const int result = runPeers(bench, origin, first(16), waitForClosedStreams);
        hub.kill();
        hub.waitForFinished();
        return result;
    }
    if (mode == "--switches") {
        bench.setLayout(2, 2);
        bench.add(first(144));
        const bool ok = runSwitches(bench, stallTimes);
        std::printf("layout changes: %s\n", ok ? "no re-opening, no gap over 100 ms, no UI stall over 50 ms" : "goal missed");
        hub.kill();
        hub.waitForFinished();
        return 0;
    }
    bench.setLayout(4, 4);
    bench.add(first(16));
    const GridFigures small = measureGrid(bench, 16);
    if (mode == "--small") {
        bench.remove(first(16));
        waitForClosedStreams();
        report("4 x 4", small, tolvex::bench::bareDecodes(addressesOf(origin, small), kLoadSeconds).cpuSeconds);
        hub.kill();
        hub.waitForFinished();
        return 0;
    }
    bench.setLayout(16, 9);
    bench.add(first(144));
    const GridFigures large = measureGrid(bench, 144);

    const bool sequenceOk = runSwitches(bench, stallTimes);

    bench.remove(first(144));
    waitForClosedStreams();
    const double smallDecodes = tolvex::bench::bareDecodes(addressesOf(origin, small), kLoadSeconds).cpuSeconds;
    const double largeDecodes = tolvex::bench::bareDecodes(addressesOf(origin, large), kLoadSeconds).cpuSeconds;
    report("4 x 4", small, smallDecodes);
    report("16 x 9", large, largeDecodes);
    if (!large.rates.empty()) {
        const bool met
            = *std::min_element(large.rates.begin(), large.rates.end()) >= 24 && large.residentMiB <= 1024;
        std::printf("16 x 9 (goal: every cell at 24 or more, resident memory at most 1 GiB): %s\n",
            met ? "met" : "missed");
    }
    std::printf("layout changes: %s\n", sequenceOk ? "no re-opening, no gap over 100 ms, no UI stall over 50 ms" : "goal missed");
    hub.kill();
    hub.waitForFinished();
    return 0;
}
