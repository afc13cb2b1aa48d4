// The mosaic editor's canvas under a scripted drag: 300 pointer moves across a 1280 x 720 window
// whose grid has every cell marked, each move followed by its frame, against the same window
// (the same filled grid below, its input off) where a MouseArea drags a bare Rectangle over the
// same span, drawn as the canvas draws its drag (translucent fill, 2-pixel border). Both sides
// then draw the same pixels, so the figure is what the canvas's own drag costs against Qt's
// plainest one. Per frame it takes the wall time from the move to the swapped frame and the
// process CPU spent meanwhile (the software OpenGL in the process counts), and prints the medians
// and the ratios (goal: at most 1.2).
// Run it on a display:
//   QSG_RENDER_LOOP=basic xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bin/mosaic_drag_bench
#include "features/mosaic/editor/mosaic_canvas.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kSteps = 300;
constexpr int kRounds = 5;

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// Waits for the window's next swapped frame (or 1 s).
void nextFrame(QQuickWindow &window)
{
    QEventLoop loop;
    const auto swapped = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(swapped);
}

void mouse(QQuickWindow &window, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QGuiApplication::sendEvent(&window, &event);
}

struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/// One drag of kSteps moves from the top left to the bottom right, a frame after each.
Figures drag(QQuickWindow &window)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    const QPointF from(40, 40);
    const QPointF to(window.width() - 40, window.height() - 40);
    mouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton);
    nextFrame(window);
    for (int step = 1; step <= kSteps; ++step) {
        const QPointF at = from + (to - from) * (double(step) / kSteps);
        QElapsedTimer elapsed;
        elapsed.start();
        const double cpuBefore = cpuMs();
        mouse(window, QEvent::MouseMove, at, Qt::LeftButton);
        window.requestUpdate();
        nextFrame(window);
        wall.push_back(double(elapsed.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpuBefore);
    }
    mouse(window, QEvent::MouseButtonRelease, to, Qt::NoButton);
    nextFrame(window);
    return {median(wall), median(cpu)};
}

std::unique_ptr<QQuickWindow> windowWith(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    auto *window = qobject_cast<QQuickWindow *>(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    window->resize(1280, 720);
    window->show();
    nextFrame(*window);
    nextFrame(*window);
    return std::unique_ptr<QQuickWindow>(window);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    auto canvasWindow = windowWith(engine, R"(
        import QtQuick
        import QtQuick.Window
        Window { color: "black" })");
    auto bareWindow = windowWith(engine, R"(
        import QtQuick
        import QtQuick.Window
        Window {
            color: "black"
            Rectangle {
                id: band
                z: 1
                visible: area.pressed
                color: Qt.rgba(0x40 / 255, 0x60 / 255, 1, 0.4)
                border.color: "#4060ff"
                border.width: 2
            }
            MouseArea {
                id: area
                property point from
                z: 2
                anchors.fill: parent
                onPressed: mouse => { from = Qt.point(mouse.x, mouse.y); band.x = mouse.x; band.y = mouse.y; band.width = 0; band.height = 0 }
                onPositionChanged: mouse => {
                    band.x = Math.min(from.x, mouse.x); band.y = Math.min(from.y, mouse.y)
                    band.width = Math.abs(mouse.x - from.x); band.height = Math.abs(mouse.y - from.y)
                }
            }
        })");
    if (!canvasWindow || !bareWindow)
        return 1;
    const auto filledCanvas = [](QQuickWindow &window) {
        auto canvas = std::make_unique<tolvex::mosaic::MosaicCanvas>(window.contentItem());
        canvas->setSize(window.size());
        canvas->setLineColor(QColor(255, 255, 255, 128));
        canvas->setMarkColor(QColor(0x40, 0x60, 0xff));
        canvas->setCells(QByteArray(288, char(0xFF)));
        nextFrame(window);
        return canvas;
    };
    const auto canvas = filledCanvas(*canvasWindow);
    const auto below = filledCanvas(*bareWindow);
    below->setAcceptedMouseButtons(Qt::NoButton);

    std::vector<double> canvasWall, canvasCpu, bareWall, bareCpu;
    for (int round = 0; round < kRounds; ++round) {
        const Figures c = drag(*canvasWindow);
        const Figures b = drag(*bareWindow);
        canvasWall.push_back(c.wallMs);
        canvasCpu.push_back(c.cpuMs);
        bareWall.push_back(b.wallMs);
        bareCpu.push_back(b.cpuMs);
    }
    const double cw = median(canvasWall), cc = median(canvasCpu), bw = median(bareWall), bc = median(bareCpu);
    std::printf("drag of %d moves over a filled 64 x 36 grid at 1280 x 720, median of %d rounds\n", kSteps, kRounds);
    std::printf("  canvas:           %.3f ms per frame, %.3f ms CPU per frame\n", cw, cc);
    std::printf("  bare Rectangle:   %.3f ms per frame, %.3f ms CPU per frame\n", bw, bc);
    std::printf("  ratio:  %.2f wall, %.2f CPU (goal: at most 1.2)\n", bw > 0 ? cw / bw : 0, bc > 0 ? cc / bc : 0);
    return 0;
}
