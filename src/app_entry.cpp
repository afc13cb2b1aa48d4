#include "core/instance/single_instance_guard.h"
#include "core/routing/router.h"
#include "core/startup/first_frame_probe.h"
#include "core/startup/log_routing.h"
#include "core/startup/replay_library.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "core/widgets/map/map_scheme.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"
#include "features/downloader/application/video_download_service_provider.h"

#include <tolvex/host_api.h>

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickView>
#include <QUrl>

#include <cstdio>

namespace {

using tolvex::instance::SingleInstanceGuard;
using tolvex::window::WindowService;

/// The root view.
const QUrl kRootViewUrl(QStringLiteral("qrc:/qt/qml/Tolvex/App/TarnelApp.qml"));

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
    auto *probe = new tolvex::startup::FirstFrameProbe(window, QStringLiteral("sign-in screen"), &window);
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

} // namespace

extern "C" Q_DECL_EXPORT int tolvexAppMain(QQuickView *window, tolvex::PluginRegistry *registry)
{
    tolvex::registerBundledFonts();
    // Qt 6.4 does not list the resource prefix of the application's modules by default.
    window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));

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
        printError(QStringLiteral("Socket create error: ") + guard->errorString());
        return kSocketErrorStatus;
    case SingleInstanceGuard::Outcome::Listening:
        QObject::connect(guard, &SingleInstanceGuard::secondInstanceLaunched, windowService,
            [windowService](const QStringList &arguments) { onSecondInstance(*windowService, arguments); });
        break;
    }

    // Ending here, rather than going on without the replay player, keeps a hidden instance from
    // holding the socket and swallowing every later launch.
    if (const QString error = tolvex::startup::initializeReplayPlayerLibrary(); !error.isEmpty()) {
        printError(QStringLiteral("Cannot start: ") + error);
        return 1;
    }

    tolvex::startup::installLogRouting();

    windowService->startWindowSequence();

    // Qt WebEngine takes new schemes only before its first page exists.
    tolvex::map::registerMapScheme();
    auto container = std::make_shared<tolvex::state::Container>();
    // The download service lives for the run from the start, so that downloads cut off by the
    // last run resume and their notifications show whichever view is open.
    container->read(tolvex::downloader::videoDownloadServiceProvider);
    tolvex::state::installContainer(*window->engine(), std::move(container));
    window->setSource(kRootViewUrl);
    if (window->status() == QQuickView::Error)
        return 1;
    probeFirstSignInFrame(*window);
    return tolvex::kAppEntryContinue;
}
