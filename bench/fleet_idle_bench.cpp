// The frames an idle window draws while a device card is open: the device tree of the sample
// fleet (10,000 devices served from memory to a signed-in session), the pointer resting on the
// first row until its hover card has faded in, then nothing happening for 10 s. Counts the
// window's swapped frames over those 10 s and prints them per second (goal: at most 1). Run it
// on a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bin/fleet_idle_bench
#include "core/theme/bundled_fonts.h"
#include "fleet_view_support.h"

#include <QGuiApplication>
#include <QQmlProperty>
#include <QTest>

using namespace tolvex;

namespace {

constexpr int kIdleMs = 10000;

const char kScene[] = R"(
import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews
Rectangle {
    width: 800
    height: 900
    color: AppTheme.surface
    ModalScope {
        anchors.fill: parent
        DeviceTree {
            width: 360
            height: parent.height
        }
    }
}
)";

/// The device cards shown under item (in its item tree: a card lies in the window's overlay or
/// its modal scope, not under the row that opened it).
int openCards(QQuickItem *item)
{
    int cards = 0;
    for (QObject *object : item->children()) {
        if (object->inherits("tolvex::devices::DeviceCardModel"))
            ++cards;
    }
    for (QQuickItem *child : item->childItems())
        cards += openCards(child);
    return cards;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    registerBundledFonts();
    bench::FleetScene scene({});
    QQuickItem *root = scene.show(kScene);
    if (!root)
        return 1;
    QQuickItem *view = nullptr;
    for (int wait = 0; wait < 200 && !view; ++wait) {
        scene.pump(50);
        view = bench::findItem(root, "QQuickListView");
        if (view && QQmlProperty(view, QStringLiteral("count")).read().toInt() != bench::kFleetSize)
            view = nullptr;
    }
    QQuickItem *first = nullptr;
    if (view)
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    if (!first) {
        std::fprintf(stderr, "the tree showed no rows\n");
        return 1;
    }
    // Onto the row's name, away from its avatar and badge.
    const QPointF spot = first->mapToScene(QPointF(first->width() / 2, first->height() / 2));
    QTest::mouseMove(&scene.window, spot.toPoint() - QPoint(0, 4));
    scene.pump(100);
    QTest::mouseMove(&scene.window, spot.toPoint());
    scene.pump(1500);
    if (openCards(scene.window.contentItem()) == 0) {
        std::fprintf(stderr, "no card opened\n");
        return 1;
    }

    int frames = 0;
    const auto counting = QObject::connect(&scene.window, &QQuickWindow::frameSwapped, &scene.window,
        [&frames] { ++frames; }, Qt::QueuedConnection);
    scene.pump(kIdleMs);
    QObject::disconnect(counting);
    const bool stillOpen = openCards(scene.window.contentItem()) > 0;
    std::printf("idle window with an open device card: %d frames in %.0f s, %.2f a second (goal <= 1)%s\n",
        frames, kIdleMs / 1000.0, frames * 1000.0 / kIdleMs, stillOpen ? "" : "; the card closed meanwhile");
    return 0;
}
