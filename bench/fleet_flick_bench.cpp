// Flicking the device tree of 10,000 devices against a bare ListView of the same rows. Both
// windows show one customer's sample fleet served from memory to a signed-in session: the real
// DeviceTree (search bar, filter, rows with their hover cards and channel lists), and a ListView
// over the same device rows whose delegate is two Texts of the tree row's height. Each scrolls
// down the list by the same distance every frame, as a flick does at speed, so every frame
// brings new rows into view; a second pass lands a shadow refresh (5 % of the devices changed)
// every 60 frames. Frame times are the intervals between the window's swapped frames; the
// program prints the median and the 99th percentile of each and the ratios of the 99th
// percentiles (goal: at most 1.5). Run it on a display with the basic render loop, so that a
// frame's time holds all its work:
//   QSG_RENDER_LOOP=basic xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bin/fleet_flick_bench [rounds]
#include "core/theme/bundled_fonts.h"
#include "fleet_view_support.h"

#include <QGuiApplication>
#include <QQmlProperty>

using namespace tolvex;

namespace {

constexpr int kFrames = 900;
constexpr int kWarmUpFrames = 30;
constexpr double kStepPx = 36;
constexpr int kRefreshEvery = 60;

const char kTreeScene[] = R"(
import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews
Rectangle {
    width: 400
    height: 900
    color: AppTheme.surface
    ModalScope {
        anchors.fill: parent
        DeviceTree {
            anchors.fill: parent
        }
    }
}
)";

// The same rows and the same place for them as the tree's list (below its search bar and
// filter), each drawn as two lines of text.
const char kBareScene[] = R"(
import QtQuick
import Tolvex.Features.DeviceViews
Rectangle {
    id: sceneRoot
    property real rowHeight: 44
    property real listTop: 0
    width: 400
    height: 900
    color: "white"
    DeviceListModel {
        id: list
    }
    ListView {
        y: sceneRoot.listTop
        width: parent.width
        height: parent.height - y
        clip: true
        model: list.devices
        delegate: Column {
            id: row
            required property string name
            required property string imei
            width: ListView.view.width
            height: sceneRoot.rowHeight
            Text { text: row.name }
            Text { text: row.imei }
        }
    }
}
)";

struct Figures
{
    double median = 0;
    double p99 = 0;
};

/// Scrolls view down by kStepPx each frame for kFrames frames (a refresh landing every
/// kRefreshEvery frames when refresh is set) and takes the frame times.
Figures flick(bench::FleetScene &scene, QQuickItem *view, bool refresh)
{
    QQmlProperty contentY(view, QStringLiteral("contentY"));
    QQmlProperty originY(view, QStringLiteral("originY"));
    contentY.write(originY.read().toDouble());
    scene.pump(300);
    std::vector<double> frames;
    QElapsedTimer elapsed;
    int round = 0;
    double last = 0;
    bench::nextFrame(scene.window);
    elapsed.start();
    for (int frame = 0; frame < kFrames; ++frame) {
        contentY.write(contentY.read().toDouble() + kStepPx);
        if (refresh && frame % kRefreshEvery == kRefreshEvery / 2) {
            scene.nextShadows = bench::sampleShadows(++round, {.movedEvery = 20});
            scene.refreshShadows();
        }
        scene.runDue();
        if (!bench::nextFrame(scene.window))
            std::fprintf(stderr, "no frame came within 1 s\n");
        const double now = double(elapsed.nsecsElapsed()) / 1e6;
        if (frame >= kWarmUpFrames)
            frames.push_back(now - last);
        last = now;
    }
    return {bench::percentile(frames, 50), bench::percentile(frames, 99)};
}

/// The ListView inside root, once it shows rows.
QQuickItem *listOf(bench::FleetScene &scene, QQuickItem *root)
{
    for (int wait = 0; wait < 200; ++wait) {
        scene.pump(50);
        QQuickItem *view = bench::findItem(root, "QQuickListView");
        if (view && QQmlProperty(view, QStringLiteral("count")).read().toInt() == bench::kFleetSize)
            return view;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    registerBundledFonts();
    bench::FleetScene scene({.movedEvery = 20});

    // The tree's row height and where its list starts, for the bare list to match.
    double rowHeight = 44;
    double listTop = 0;
    {
        QQuickItem *tree = scene.show(kTreeScene);
        QQuickItem *view = tree ? listOf(scene, tree) : nullptr;
        if (!view) {
            std::fprintf(stderr, "the tree showed no rows\n");
            return 1;
        }
        const double contentHeight = QQmlProperty(view, QStringLiteral("contentHeight")).read().toDouble();
        rowHeight = contentHeight / bench::kFleetSize;
        listTop = view->mapToItem(tree, QPointF(0, 0)).y();
    }
    std::printf("%d devices, rows %.1f px high, %d frames per pass at %.0f px a frame\n", bench::kFleetSize,
        rowHeight, kFrames, kStepPx);
    for (int r = 0; r < rounds; ++r) {
        Figures figures[2][2];
        for (int refresh = 0; refresh < 2; ++refresh) {
            for (int bare = 0; bare < 2; ++bare) {
                QQuickItem *root = scene.show(bare ? kBareScene : kTreeScene);
                if (!root)
                    return 1;
                root->setProperty("rowHeight", rowHeight);
                root->setProperty("listTop", listTop);
                QQuickItem *view = listOf(scene, root);
                if (!view) {
                    std::fprintf(stderr, "no rows shown\n");
                    return 1;
                }
                figures[refresh][bare] = flick(scene, view, refresh != 0);
            }
        }
        for (int refresh = 0; refresh < 2; ++refresh) {
            const Figures &tree = figures[refresh][0];
            const Figures &bare = figures[refresh][1];
            std::printf("round %d, %s: tree median %.2f ms p99 %.2f ms; bare median %.2f ms p99 %.2f ms; "
                        "p99 ratio %.2f (goal <= 1.5)\n",
                r + 1, refresh ? "refresh landing" : "flick", tree.median, tree.p99, bare.median, bare.p99,
                bare.p99 > 0 ? tree.p99 / bare.p99 : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
