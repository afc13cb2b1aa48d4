// A timing program for the dashboard map's page in a real web view, on the local hub's style and
// tiles, at 1280 x 800. Each figure is a ratio of interleaved runs, reported as the median:
//   - panning with 10,000 clustered markers against the same map without markers, at zoom 11
//     and 15 (frames drawn while the camera eases back and forth);
//   - the same pan while every position changes every 2 s, against without markers;
//   - the first full frame of the map page against a bare MapLibre page with that style.
// Run it on a display with a software renderer, as the tests do:
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bin/map_bench [rounds] [only]
// where `only` runs just the figures whose name holds it ("zoom 15", "positions", "first").
// (QSG_RENDER_LOOP=basic and QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist unless set).
#include "core/widgets/web_map/map_scheme.h"
#include "core/widgets/map/map_view_model.h"
#include "testhub/test_hub.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGRendererInterface>
#include <QTimer>
#include <QWebEngineUrlRequestJob>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// The linker drops a static plugin that nothing refers to. These macros make the reference,
// without which an import such as kMapScene's Tolvex.Core.Map fails at run time.
Q_IMPORT_QML_PLUGIN(Tolvex_Core_MapPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_LocalizationPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_StatePlugin)

using tolvex::map::GeoPoint;
using tolvex::map::MapStyle;
using tolvex::map::MapViewModel;
using Json = nlohmann::ordered_json;

namespace {

// The QML scenes below repeat 1280 and 800 as literals, so both places must change together.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kMarkers = 10000;
// A pan normally takes four legs: panRate starts another only while less than this has passed, and
// idle runs slightly over its time.
constexpr int kPanMs = 4000;
constexpr int kPanLegMs = 1000;
constexpr double kPanLegPx = 400;
constexpr int kLoadWaitMs = 120000;

const char kMapScene[] = R"(
import QtQuick
import Tolvex.Core.Map
Item {
    id: root
    width: 1280
    height: 800
    required property MapViewModel viewModel
    MapView { anchors.fill: parent; viewModel: root.viewModel }
}
)";

// The view loads its url on creation, so the profile passed in must already have its scheme
// handler installed.
const char kBareScene[] = R"(
import QtQuick
import QtWebEngine
Item {
    id: root
    width: 1280
    height: 800
    required property WebEngineProfile profile
    WebEngineView { objectName: "bare"; anchors.fill: parent; profile: root.profile; url: "tolvex-map://map/bare.html" }
}
)";

/// Serves a bare MapLibre page that shows the style and sets its title once loaded; the rest
/// (MapLibre itself) as the map page's own scheme does.
class BarePageHandler : public QWebEngineUrlSchemeHandler
{
public:
    BarePageHandler(QByteArray script, QObject *parent) : QWebEngineUrlSchemeHandler(parent), m_script(std::move(script)) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QString path = job->requestUrl().path();
        if (path == QLatin1String("/bare.html"))
            return reply(job, "text/html",
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"maplibre-gl.css\">"
                "<style>html,body,#map{margin:0;width:100%;height:100%;overflow:hidden}</style>"
                "<script type=\"module\" src=\"bare.js\"></script></head><body><div id=\"map\"></div></body></html>");
        if (path == QLatin1String("/bare.js"))
            return reply(job, "text/javascript", m_script);
        m_files.requestStarted(job);
    }

private:
    static void reply(QWebEngineUrlRequestJob *job, const char *type, const QByteArray &body)
    {
        // The job reads the buffer after this function has returned, so the buffer is made a child
        // of the job and lives as long as it does.
        auto *buffer = new QBuffer(job);
        buffer->setData(body);
        job->reply(type, buffer);
    }

    QByteArray m_script;
    tolvex::map::MapSchemeHandler m_files;
};

// Takes a copy because it sorts. An even count averages the middle two, so {4, 1, 3, 2} gives 2.5;
// an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Polls `done` between short bursts of event processing, so timers, network replies and rendering
// go on during the wait. `done` is tested before the clock, so a condition that already holds
// returns true at once.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits on a condition that stays false, which leaves the timeout as the only way out while events
// are still handled.
void idle(int ms)
{
    waitFor([] { return false; }, ms);
}

/// One map page in a window of its own.
class MapScene
{
public:
    MapScene(QQmlEngine &engine, const MapStyle &style, GeoPoint center, double zoom)
    {
        MapViewModel::Options options;
        options.center = center;
        options.zoom = zoom;
        // The view model gets its style and camera before the QML view that reads it exists.
        map.show(style, options);
        QQmlComponent component(&engine);
        component.setData(kMapScene, QUrl(QStringLiteral("qrc:/map_bench/MapScene.qml")));
        root.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&map)}})));
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        window.resize(kWidth, kHeight);
        // This sets only the visual parent; ownership stays with `root`.
        root->setParentItem(window.contentItem());
        window.show();
    }

    // An error also ends the wait and returns true, so a failed load need not use up the two
    // minutes. Callers must check errorText() as well.
    bool waitLoaded() { return waitFor([this] { return map.loaded() || !map.errorText().isEmpty(); }, kLoadWaitMs); }

    // Members are destroyed in reverse order: the item first, then its window, and last the view
    // model the item refers to. Keep `map` declared first.
    MapViewModel map;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

/// 10,000 markers around `center`, denser in the middle; `seed` moves every one of them.
Json markers(GeoPoint center, quint32 seed)
{
    // The generator is deterministic, so the same seed and center give the same positions in every
    // round.
    QRandomGenerator random(seed);
    Json features = Json::array();
    for (int i = 0; i < kMarkers; ++i) {
        // The square root makes the share of markers inside a radius grow with its area: a draw of
        // 0.25 gives 0.06 degrees, so about a quarter of them lie within half the 0.12 degree
        // limit.
        const double radius = 0.12 * std::sqrt(random.generateDouble());
        const double angle = 2 * M_PI * random.generateDouble();
        // Key, name and colors depend on the index alone, so a marker keeps its identity when
        // another seed moves it.
        const std::string key = std::to_string(862030000000000LL + i);
        features.push_back({{"type", "Feature"},
            {"geometry", {{"type", "Point"},
                {"coordinates", {center.longitude + radius * std::cos(angle), center.latitude + radius * std::sin(angle)}}}},
            {"properties", {{"key", key}, {"name", "Truck " + std::to_string(i)},
                {"color", i % 3 ? "rgba(46,125,50,1)" : "rgba(120,120,120,1)"},
                {"colorHalf", i % 3 ? "rgba(46,125,50,0.502)" : "rgba(120,120,120,0.502)"},
                {"textColor", "rgba(27,94,32,1)"}}}});
    }
    return features;
}

/// Frames drawn per second while the camera eases back and forth around `center` at `zoom`;
/// with `moving`, every marker moves every 2 s meanwhile.
double panRate(MapScene &scene, GeoPoint center, double zoom, bool withMarkers, bool moving)
{
    scene.map.setMarkers(withMarkers ? markers(center, 1) : Json::array());
    scene.map.controller()->jumpTo(center, zoom);
    // Gives the page time to settle after the new markers and the jump, before any frame is
    // counted.
    idle(2500);
    int frames = 0;
    // One camera report from the page is counted as one frame.
    const auto counter = QObject::connect(scene.map.bridge(), &tolvex::map::MapBridge::cameraReported,
        [&frames](const auto &...) { ++frames; });
    QTimer mover;
    quint32 seed = 2;
    // Seeds start at 2 because the markers set above used 1. The timer fires inside idle(), so the
    // cost of building 10,000 features falls within the measured time.
    QObject::connect(&mover, &QTimer::timeout, [&] { scene.map.setMarkers(markers(center, seed++)); });
    if (withMarkers && moving)
        mover.start(2000);
    // At 512-pixel tiles the world is 512 * 2^zoom pixels wide for 360 degrees. At zoom 11, 400
    // pixels come to 144000 / 1048576, about 0.137 degrees; each further zoom level halves that.
    const double legDegrees = kPanLegPx * 360.0 / (512 * std::exp2(zoom));
    QElapsedTimer timer;
    timer.start();
    // Even legs ease to half a leg east of the center and odd ones to half a leg west, so the
    // first covers 200 pixels and the later ones 400. The idle matches the animation's length, so
    // a leg is about done when the next begins.
    for (int leg = 0; timer.elapsed() < kPanMs; ++leg) {
        tolvex::map::MapController::Move move;
        move.center = GeoPoint {center.latitude, center.longitude + (leg % 2 ? -legDegrees : legDegrees) / 2};
        move.durationMs = kPanLegMs;
        scene.map.controller()->animate(move);
        idle(kPanLegMs);
    }
    // Divides by the time really taken, since the last leg ends after kPanMs.
    const double seconds = timer.elapsed() / 1000.0;
    // The lambda holds a reference to the local `frames`, and the scene outlives this call, so the
    // connection has to end here.
    QObject::disconnect(counter);
    mover.stop();
    return frames / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables must be in place before Qt Quick and the web engine start and read them. One
    // that is set but empty is replaced too.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-gpu-blocklist");
    // The graphics API, context sharing and web engine setup all have to come before the
    // application object is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Matching is a case-sensitive substring test: "zoom 11" picks both the plain pan and the one
    // with changing positions. Without the argument every figure runs.
    const auto wanted = [&only](const char *name) { return QString::fromLatin1(name).contains(only); };

    testhub::TestHub hub;
    // Port 0 lets the system pick a free port; hub.origin() then supplies the address.
    if (!hub.listen(0))
        qFatal("no port for the hub");
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(hub.origin().resolved(QUrl(QStringLiteral("/map/styles/liberty")))));
    waitFor([reply] { return reply->isFinished(); }, 10000);
    const std::optional<MapStyle> style = MapStyle::parse(reply->readAll(), QString(), nullptr);
    reply->deleteLater();
    if (!style)
        qFatal("the hub's style did not parse");
    const GeoPoint center {style->centerLatitude.value_or(41.0), style->centerLongitude.value_or(29.0)};
    const double startZoom = style->zoom.value_or(11);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(TOLVEX_QML_MODULES_DIR));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    // Panning: one page, with and without markers in turn.
    {
        // The enclosing block destroys this page before the first-frame runs, so it does not
        // compete with them.
        MapScene scene(engine, *style, center, startZoom);
        if (!scene.waitLoaded() || !scene.map.errorText().isEmpty())
            qFatal("the map did not load: %s", qPrintable(scene.map.errorText()));
        struct Case
        {
            const char *name;
            double zoom;
            bool moving;
        };
        for (const Case &c : {Case {"pan, zoom 11", 11, false}, Case {"pan, zoom 15", 15, false},
                 Case {"pan, positions changing every 2 s, zoom 11", 11, true}}) {
            if (!wanted(c.name))
                continue;
            std::vector<double> ratios, with, without;
            for (int round = 0; round < rounds; ++round) {
                // Which goes first alternates, so neither always meets a warmer cache.
                double a, b;
                if (round % 2) {
                    // The run without markers is also the baseline for the moving case, so it
                    // passes false for `moving`.
                    b = panRate(scene, center, c.zoom, false, false);
                    a = panRate(scene, center, c.zoom, true, c.moving);
                } else {
                    a = panRate(scene, center, c.zoom, true, c.moving);
                    b = panRate(scene, center, c.zoom, false, false);
                }
                with.push_back(a);
                without.push_back(b);
                // The ratio is taken per round and its median printed, which can differ from the
                // ratio of the printed medians: 40/50, 30/50 and 45/60 give 0.75, while the
                // medians 40 and 50 give 0.80. A baseline without frames counts as 0.
                ratios.push_back(b > 0 ? a / b : 0);
            }
            std::printf("%s: %.1f fps with %d markers, %.1f fps without, median ratio %.2f (goal >= 0.80)\n", c.name,
                median(with), kMarkers, median(without), median(ratios));
            std::fflush(stdout);
        }
    }

    // First full frame: a new page each time, the map page and the bare page in turn.
    if (wanted("first full frame")) {
        QQuickWebEngineProfile bareProfile;
        bareProfile.setOffTheRecord(true);
        // The replace calls bind to the last literal only, before the pieces are joined, so a %1
        // inside the style's own JSON stays untouched. The load event sets the title that bare()
        // polls for.
        const QByteArray script = "import * as maplibregl from './maplibre-gl.mjs';\n"
                                  "maplibregl.setWorkerUrl(new URL('maplibre-gl-worker.mjs', import.meta.url).href);\n"
                                  "const map = new maplibregl.Map({ container: 'map', style: "
            + QByteArray::fromStdString(style->document.dump())
            + QByteArrayLiteral(", center: [%1, %2], zoom: %3, fadeDuration: 0, attributionControl: false, "
                                "renderWorldCopies: false });\n"
                                "map.on('load', () => { document.title = 'loaded'; });\n")
                  .replace("%1", QByteArray::number(center.longitude, 'g', 12))
                  .replace("%2", QByteArray::number(center.latitude, 'g', 12))
                  .replace("%3", QByteArray::number(startZoom, 'g', 12));
        // The profile does not take ownership of an installed handler, so the handler is made its
        // child.
        bareProfile.installUrlSchemeHandler(tolvex::map::kMapScheme, new BarePageHandler(script, &bareProfile));

        const auto ours = [&] {
            QElapsedTimer timer;
            timer.start();
            MapScene scene(engine, *style, center, startZoom);
            if (!scene.waitLoaded() || !scene.map.errorText().isEmpty())
                qFatal("the map did not load");
            // The time is read before `scene` is destroyed, so teardown stays out of the figure.
            return double(timer.elapsed());
        };
        const auto bare = [&] {
            QElapsedTimer timer;
            timer.start();
            QQmlComponent component(&engine);
            component.setData(kBareScene, QUrl(QStringLiteral("qrc:/map_bench/BareScene.qml")));
            std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{QStringLiteral("profile"), QVariant::fromValue(&bareProfile)}})));
            if (!root)
                qFatal("%s", qPrintable(component.errorString()));
            QQuickWindow window;
            window.resize(kWidth, kHeight);
            root->setParentItem(window.contentItem());
            window.show();
            auto *web = root->findChild<QObject *>(QStringLiteral("bare"));
            if (!waitFor([web] { return web->property("title").toString() == QLatin1String("loaded"); }, kLoadWaitMs))
                qFatal("the bare page did not load");
            const double ms = double(timer.elapsed());
            // `window` is declared after `root` and would be destroyed first; the reset removes
            // the view while its window still exists, after the time was taken.
            root.reset();
            return ms;
        };
        std::vector<double> ratios, oursMs, bareMs;
        for (int round = 0; round < rounds; ++round) {
            double a, b;
            if (round % 2) {
                b = bare();
                // Lets the previous page's teardown settle before the next run is timed.
                idle(500);
                a = ours();
            } else {
                a = ours();
                idle(500);
                b = bare();
            }
            idle(500);
            oursMs.push_back(a);
            bareMs.push_back(b);
            ratios.push_back(a / b);
        }
        std::printf("first full frame: %.0f ms map page, %.0f ms bare page, median ratio %.2f (goal <= 1.20)\n",
            median(oursMs), median(bareMs), median(ratios));
    }
    return 0;
}
