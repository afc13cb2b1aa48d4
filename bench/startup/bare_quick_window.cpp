// The reference of the start-up benchmark: a bare Qt Quick window program. It writes the
// benchmark's first-frame line to standard error when its first frame has been swapped to the
// screen, and then runs until it is ended.
#include "core/startup/first_frame_probe.h"

#include <QGuiApplication>
#include <QQuickView>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    std::atomic_bool reported = false;
    // The render thread swaps the frame; the line leaves from there, unqueued.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&reported] {
            if (!reported.exchange(true)) {
                std::fprintf(stderr, "%s bare window\n", tolvex::startup::kFirstFrameMessage);
                std::fflush(stderr);
            }
        },
        Qt::DirectConnection);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Bench/BareWindow/startup/BareWindow.qml")));
    view.show();
    return app.exec();
}
