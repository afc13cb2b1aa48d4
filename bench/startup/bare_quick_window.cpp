// The reference of the start-up benchmark: a bare Qt Quick window program. It writes the
// benchmark's first-frame line to standard error when its first frame has been swapped to the
// screen, and then runs until it is ended. Before it, it writes start-up lines named as the
// application's own (the application object, the window), so that the benchmark shows both
// programs' steps side by side.
//
// Built with TOLVEX_LOAD_PLAYER_LIBRARY, it is the floor of every program that has the video
// player library before it builds its window, as the application's start-up order asks: the
// library loads on a thread of its own from the first line, beside everything else, and the
// window is built once it is loaded.
//
// Built with TOLVEX_HOST_SCENE_GRAPH, it draws with the scene graph and render loop the host
// program would choose on this machine, chosen the same way and at the same points (Qt Quick's
// software renderer on its threaded loop where the only OpenGL is a software rasteriser); without
// it, with Qt's default scene graph for the display.
#include "core/startup/first_frame_probe.h"
#ifdef TOLVEX_HOST_SCENE_GRAPH
#include "scene_graph_choice.h"
#endif
#ifdef TOLVEX_LOAD_PLAYER_LIBRARY
#include "core/media/mpv_library.h"

#include <thread>
#endif

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

/// A start-up line as the application writes it, from the program's first line.
void reportStep(const char *step, const QElapsedTimer &clock)
{
    std::fprintf(stderr, "tolvex.startup: %s after %lld ms\n", step, qlonglong(clock.elapsed()));
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
#ifdef TOLVEX_LOAD_PLAYER_LIBRARY
    // Qt takes the first thread that asks for its thread as the main thread, and the loader's
    // QLibrary asks: this thread asks first, or the application object may find itself on a
    // thread Qt does not take for the main one.
    QThread::currentThread();
    std::thread playerLibrary([] { tolvex::media::MpvLibrary::instance(); });
#endif
#ifdef TOLVEX_HOST_SCENE_GRAPH
    const bool chosenBeforeApplication = SceneGraphChoice::applyBeforeApplication().has_value();
#endif
    QGuiApplication app(argc, argv);
    reportStep("application object made", clock);
#ifdef TOLVEX_HOST_SCENE_GRAPH
    if (!chosenBeforeApplication)
        SceneGraphChoice::apply();
#endif
    // As the application writes it, so that the benchmark shows that both drew with the same.
    std::fprintf(stderr, "tolvex.startup: scene graph chosen: \"%s\" \"%s\" after %lld ms\n",
        qPrintable(QQuickWindow::sceneGraphBackend()), qgetenv("QSG_RENDER_LOOP").constData(),
        qlonglong(clock.elapsed()));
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
#ifdef TOLVEX_LOAD_PLAYER_LIBRARY
    playerLibrary.join();
#endif
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Bench/" TOLVEX_BARE_MODULE "/startup/BareWindow.qml")));
    reportStep("root view made", clock);
    view.show();
    return app.exec();
}
