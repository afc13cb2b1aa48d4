#include "main_window.h"
#include "quit_on_signal.h"
#include "scene_graph_choice.h"

#include "core/media/mpv_library.h"

#ifdef Q_OS_MACOS
#include "app_delegate.h"
#endif

#include <tolvex/host_api.h>
#include <tolvex/startup_failure.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QLibrary>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QThread>

#include <thread>

namespace {

/// The start-up diagnostics the App library writes too (QT_LOGGING_RULES="tolvex.startup.debug=true").
Q_LOGGING_CATEGORY(lcStartup, "tolvex.startup", QtInfoMsg)

/// Where the App library lives: beside the executable, or in the bundle's Frameworks folder.
QString appLibraryPath()
{
    QDir folder(QCoreApplication::applicationDirPath());
#ifdef Q_OS_MACOS
    folder.cd(QStringLiteral("../Frameworks"));
#endif
    return folder.filePath(QString::fromLatin1(tolvex::kAppLibraryName));
}

/// The window's icon in each size the host carries, drawn from the logo; the desktop picks the one
/// it needs.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/app_icon_%1.png").arg(size), QSize(size, size));
    return icon;
}

/// A thread joined when it goes out of scope, by whichever return (Apple's library at the
/// bundle's oldest macOS has no std::jthread).
struct JoinedThread
{
    std::thread thread;
    ~JoinedThread() { thread.join(); }
};

void reportStartupFailure(const HostPluginRegistry &registry, const QString &reason)
{
    auto *reporter = qobject_cast<tolvex::StartupFailureReporter *>(
        registry.plugin(QString::fromLatin1(tolvex::kStartupFailurePluginName)));
    reporter->report(reason);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    // Qt takes the first thread that asks for its thread as the main thread: this one, before
    // the loader below starts.
    QThread::currentThread();
    // The video player library maps a few hundred libraries, and the start-up waits for it
    // before it makes the root view: it loads from the first line, beside the application's own
    // set-up. Only loads it: the App library checks it after the single-instance guard.
    const JoinedThread playerLibrary {std::thread([] { tolvex::media::MpvLibrary::instance(); })};
#ifdef Q_OS_MACOS
    installAppDelegate();
#endif
    // Where the machine shows it has no graphics card, the scene graph is chosen now, and no
    // OpenGL loads before the first window. Elsewhere the application object makes the shared
    // context that the map's WebEngine needs, from which the choice reads the renderer.
    const bool chosenBeforeApplication = SceneGraphChoice::applyBeforeApplication().has_value();

    // A QApplication, not a QGuiApplication: the menu-bar icon needs Qt Widgets.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationName(QStringLiteral("TolvexIoT"));
    // The desktop entry of the installed program, which names the same icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvexiot"));
    QApplication::setWindowIcon(applicationIcon());
    // Closing the one window ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    qCDebug(lcStartup) << "application object made after" << clock.elapsed() << "ms";
    // Before the first window: the shared context tells whether its OpenGL is a graphics card's.
    if (!chosenBeforeApplication)
        SceneGraphChoice::apply();
    // The time last, as on every start-up line, so that the start-up benchmark sets the runs' lines
    // side by side.
    qCDebug(lcStartup) << "scene graph chosen:" << QQuickWindow::sceneGraphBackend() << qgetenv("QSG_RENDER_LOOP")
                       << "after" << clock.elapsed() << "ms";
    const QuitOnSignal quitOnSignal;

    MainWindow window;
    qCDebug(lcStartup) << "host window made after" << clock.elapsed() << "ms";

    QLibrary library(appLibraryPath());
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    if (!entry) {
        reportStartupFailure(window.registry(), library.errorString());
        return 1;
    }
    qCDebug(lcStartup) << "App library loaded after" << clock.elapsed() << "ms";
    if (const int answer = entry(&window.view(), &window.registry()); answer != tolvex::kAppEntryContinue)
        return tolvex::exitStatusOfEntryAnswer(answer);
    return app.exec();
}
