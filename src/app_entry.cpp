#include "core/instance/single_instance_guard.h"
#include "core/routing/route.h"
#include "core/routing/router.h"
#include "core/routing/start_page_hold.h"
#include "core/startup/first_frame_probe.h"
#include "core/startup/log_routing.h"
#include "core/startup/replay_library.h"
#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/app_theme.h"
#include "core/theme/bundled_fonts.h"
#include "core/theme/custom_style_extension.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"
#include "features/authentication/application/token_store.h"
#include "features/downloader/application/video_download_service_provider.h"

#include <tolvex/host_api.h>
#include <tolvex/startup_failure.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickView>
#include <QUrl>

#include <cstdio>
#include <future>
#include <utility>

namespace {

using tolvex::instance::SingleInstanceGuard;
using tolvex::window::WindowService;

/// The root view.
const QUrl kRootViewUrl(QStringLiteral("qrc:/qt/qml/Tolvex/App/TarnelApp.qml"));

/// The view of the top-level route at path.
QUrl routeView(QLatin1String path)
{
    for (const tolvex::routing::Route &route : tolvex::routing::appRoutes()) {
        if (route.path == path)
            return route.view;
    }
    return {};
}

/// The folder of the modules that load when first used (the map's web view): the folder qml
/// beside the program's folder, or the bundle's resources on macOS.
QString sharedModulesPath()
{
#ifdef Q_OS_MACOS
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../Resources/qml"));
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../qml"));
#endif
}

/// Loads the Qt Quick modules that the root view and the first screens import, with their
/// libraries. The player library's check loads some two hundred libraries, holding the dynamic
/// linker for all that time; the root view's compilation beside it would otherwise wait there
/// for each module library it loads, instead of compiling.
void loadToolkitModules(QQmlEngine &engine)
{
    QQmlComponent modules(&engine);
    // Controls.impl comes with the style's own files, which the root view loads later.
    modules.setData("import QtQuick\n"
                    "import QtQuick.Controls.Basic\n"
                    "import QtQuick.Controls.impl\n"
                    "import QtQuick.Layouts\n"
                    "QtObject {}\n",
                    QUrl());
    if (modules.isError())
        qWarning().noquote() << "The Qt Quick modules did not load:" << modules.errorString();
}

/// The fonts of the splash and the sign-in screen, in the sizes they show: the window bar's name
/// and buttons, the loading view's lines, the sign-in card's title, fields and buttons.
QList<tolvex::FontSample> firstScreenFonts()
{
    using tolvex::AppTheme;
    using tolvex::CustomStyleExtension;
    const auto symbols = [](int pixelSize) {
        QFont font(AppTheme::symbolsFamily());
        font.setPixelSize(pixelSize);
        // The close mark: any glyph of the font sets up its shaping.
        return tolvex::FontSample{font, QString(QChar(0xE5CD))};
    };
    const QString words = QStringLiteral("Tolvex IoT");
    return {
        {CustomStyleExtension::brand(AppTheme::titleSmall()), words},
        {CustomStyleExtension::brand(AppTheme::headlineSmall()), words},
        {CustomStyleExtension::brand(AppTheme::bodyLarge()), words},
        {AppTheme::titleSmall(), words},
        {AppTheme::bodySmall(), words},
        {AppTheme::bodyLarge(), words},
        {AppTheme::labelLarge(), words},
        symbols(18),
        symbols(20),
    };
}

/// Starts the window's render thread while the window is still hidden, where Qt Quick's software
/// renderer draws on its threaded loop. That loop starts a window's render thread at the window's
/// first exposure, and the thread's first turn, finding nothing asked of it yet, sleeps a display
/// tick before it takes the frame that the exposure waits for: the splash would reach the screen a
/// tick late. Grabbing the hidden window starts the thread while the root view compiles; the
/// thread then sleeps until the window is shown. The grab draws nothing on the screen.
void startRenderThreadEarly(QQuickWindow &window)
{
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software")
        || qgetenv("QSG_RENDER_LOOP") != "threaded")
        return;
    // A window without a size has no pixels to draw the grab into.
    window.resize(tolvex::window::kStartWindowSize.toSize());
    window.grabWindow();
}

/// The process ends with this status when the single-instance socket cannot be created.
constexpr int kSocketErrorStatus = 255;

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

/// With the start-up diagnostics on, reports the first frame that shows the sign-in screen.
void probeFirstSignInFrame(QQuickView &window)
{
    if (!tolvex::startup::lcStartup().isDebugEnabled())
        return;
    using tolvex::routing::Router;
    auto *router = window.engine()->singletonInstance<Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
    if (!router)
        return;
    auto *probe = new tolvex::startup::FirstFrameProbe(window, &window);
    // Written on the render thread as the frame is swapped, so the line's arrival times it.
    QObject::connect(
        probe, &tolvex::startup::FirstFrameProbe::shown, probe,
        [] { qCDebug(tolvex::startup::lcStartup).noquote() << tolvex::startup::kFirstFrameMessage << "sign-in screen"; },
        Qt::DirectConnection);
    const auto armOnSignIn = [router, probe] {
        if (router->location() == QLatin1String("/login"))
            probe->arm();
    };
    QObject::connect(router, &Router::locationChanged, probe, armOnSignIn);
    armOnSignIn();
}

void onSecondInstance(WindowService &windowService, const QStringList &arguments)
{
    qDebug().noquote()
        << QStringLiteral("Second instance launched with args: [%1]").arg(arguments.join(u", "));
    windowService.startWindowSequence();
}

/// Has the host show why start-up cannot go on; a host without the report leaves the reason on
/// standard error.
void reportStartupFailure(const tolvex::PluginRegistry &registry, const QString &error)
{
    auto *reporter = qobject_cast<tolvex::StartupFailureReporter *>(
        registry.plugin(QString::fromLatin1(tolvex::kStartupFailurePluginName)));
    if (reporter)
        reporter->report(error);
    else
        printError(QStringLiteral("Cannot start: ") + error);
}

/// Ends start-up with exit status 1 once the event loop runs, after the host has shown why.
void stopStartUp(const tolvex::PluginRegistry &registry, const QString &error)
{
    reportStartupFailure(registry, error);
    QCoreApplication::exit(1);
}

/// The start-up steps after the single-instance guard, in their order: the replay player's
/// library, the log routing, the window sequence and the root view. The library loads on a
/// worker thread, for a while; meanwhile the bundled fonts load and the root view and the first
/// screens compile, without showing anything, so that the root view is made as soon as the
/// library is ready, and the credential store is asked for the session token, which the root
/// view's first route needs. Later launches handed over before the window sequence has started
/// wait for it.
class StartUp : public QObject
{
public:
    StartUp(QQuickView &window, const tolvex::PluginRegistry &registry, WindowService &windowService)
        : QObject(&window)
        , m_window(window)
        , m_registry(registry)
        , m_windowService(windowService)
        , m_rootView(window.engine())
        , m_splashScreen(window.engine())
        , m_signInScreen(window.engine())
        , m_container(std::make_shared<tolvex::state::Container>())
    {
    }

    void start()
    {
        m_clock.start();
        // Qt 6.4 does not list the resource prefix of the application's modules by default. It
        // goes first: the folder of the shared modules holds the others' descriptions too.
        m_window.engine()->addImportPath(sharedModulesPath());
        m_window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        loadToolkitModules(*m_window.engine());
        qCDebug(tolvex::startup::lcStartup) << "Qt Quick modules loaded after" << m_clock.elapsed() << "ms";
        tolvex::startup::initializeReplayPlayerLibrary(this, [this](const QString &error) {
            qCDebug(tolvex::startup::lcStartup) << "replay player library ready after" << m_clock.elapsed() << "ms";
            m_replayLibraryError = error;
            m_replayLibraryReady = true;
            goOn();
        });
        connect(&m_rootView, &QQmlComponent::statusChanged, this, &StartUp::goOn);
        connect(&m_splashScreen, &QQmlComponent::statusChanged, this, &StartUp::goOn);
        m_rootView.loadUrl(kRootViewUrl, QQmlComponent::Asynchronous);
        // The start location's page is made with the root view; the sign-in screen replaces it
        // once the session is known to be empty, while the splash is on the screen.
        m_splashScreen.loadUrl(routeView(QLatin1String("/")), QQmlComponent::Asynchronous);
        m_signInScreen.loadUrl(routeView(QLatin1String("/login")), QQmlComponent::Asynchronous);
        // The store answers over the session bus, which takes a while.
        m_container->read(tolvex::auth::tokenStoreProvider)->prefetch();
        // The render thread's start holds the UI thread for a display tick, which its first frame
        // waits out: the font files load on a worker meanwhile.
        std::future<int> fontFiles = std::async(std::launch::async, tolvex::addBundledFonts);
        startRenderThreadEarly(m_window);
        fontFiles.wait();
        tolvex::useCjkFallback();
        // While the root view compiles on the loader thread, rather than when it is made before
        // the splash's first frame and the sign-in screen's.
        tolvex::prepareFonts(firstScreenFonts());
    }

    void handOver(const QStringList &arguments)
    {
        if (m_started)
            onSecondInstance(m_windowService, arguments);
        else
            m_handedOver.append(arguments);
    }

private:
    void goOn()
    {
        if (m_started || m_rootView.isLoading() || m_splashScreen.isLoading())
            return;
        if (!m_rootViewCompiled) {
            m_rootViewCompiled = true;
            qCDebug(tolvex::startup::lcStartup) << "root view compiled after" << m_clock.elapsed() << "ms";
        }
        if (!m_replayLibraryReady)
            return;
        // Ending here, rather than going on without the replay player, keeps a hidden instance
        // from holding the socket and swallowing every later launch.
        if (!m_replayLibraryError.isEmpty())
            return stopStartUp(m_registry, m_replayLibraryError);

        tolvex::startup::installLogRouting();

        m_windowService.startWindowSequence();
        m_started = true;

        // The download service lives for the run from the start, so that downloads cut off by
        // the last run resume and their notifications show whichever view is open.
        m_container->read(tolvex::downloader::videoDownloadServiceProvider);
        const std::shared_ptr<tolvex::state::Container> container = std::exchange(m_container, {});
        tolvex::state::installContainer(*m_window.engine(), container);
        // The token's read, started early, has often ended by now, so the session can be known at
        // once: the splash screen is still drawn before the sign-in screen or the dashboard.
        tolvex::routing::holdStartPageUntilShown(m_window, container);
        // The view finds the root view compiled already.
        m_window.setSource(kRootViewUrl);
        if (m_window.status() == QQuickView::Error)
            return stopStartUp(m_registry, QStringLiteral("the root view cannot be built"));
        qCDebug(tolvex::startup::lcStartup) << "root view made after" << m_clock.elapsed() << "ms";
        probeFirstSignInFrame(m_window);
        for (const QStringList &arguments : std::exchange(m_handedOver, {}))
            onSecondInstance(m_windowService, arguments);
    }

    QQuickView &m_window;
    const tolvex::PluginRegistry &m_registry;
    WindowService &m_windowService;
    /// Compiled while the library loads; the engine keeps the compiled forms while they live, so
    /// that the router's pages find their screens compiled.
    QQmlComponent m_rootView;
    QQmlComponent m_splashScreen;
    QQmlComponent m_signInScreen;
    /// The state of the run, read from before the root view exists; the engine takes it over.
    std::shared_ptr<tolvex::state::Container> m_container;
    /// From the entry's hand-over to the steps after the guard, for the start-up diagnostics.
    QElapsedTimer m_clock;
    bool m_rootViewCompiled = false;
    bool m_replayLibraryReady = false;
    QString m_replayLibraryError;
    bool m_started = false;
    QList<QStringList> m_handedOver;
};

} // namespace

extern "C" Q_DECL_EXPORT int tolvexAppMain(QQuickView *window, tolvex::PluginRegistry *registry)
{
    tolvex::WindowManager *windowManager = WindowService::findManager(*registry);
    if (!windowManager) {
        printError(QStringLiteral("Cannot start: the host registered no window manager"));
        return 1;
    }
    auto *windowService = new WindowService(*windowManager, window);
    tolvex::window::WindowFullscreenManager::setWindowService(windowService);

    auto *guard = new SingleInstanceGuard(SingleInstanceGuard::defaultSocketPath(), {}, window);
    switch (guard->acquire(QCoreApplication::arguments().mid(1))) {
    case SingleInstanceGuard::Outcome::HandedOver:
        return tolvex::kAppEntryExitSuccess;
    case SingleInstanceGuard::Outcome::Failed:
        // Before any window shows: without the report the program would end without a word.
        reportStartupFailure(*registry, QStringLiteral("Socket create error: ") + guard->errorString());
        return kSocketErrorStatus;
    case SingleInstanceGuard::Outcome::Listening:
        break;
    }

    auto *startUp = new StartUp(*window, *registry, *windowService);
    QObject::connect(guard, &SingleInstanceGuard::secondInstanceLaunched, startUp, &StartUp::handOver);
    startUp->start();
    return tolvex::kAppEntryContinue;
}
