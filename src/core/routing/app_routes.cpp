/*
 * Holds the application's route table, which ties each path to a page kind and a QML file in the
 * resources. view() builds the file's URL, page() a route without branches, and appRoutes() hands
 * out the finished list. The single Shell entry has no path of its own; its five branches each
 * bring a navigator key, a path and a view.
 */
#include "core/routing/route.h"

namespace tolvex::routing {

namespace {

// The file part may hold folders and goes without its suffix: "Features/Splash" and "SplashScreen"
// give qrc:/qt/qml/Tolvex/Features/Splash/SplashScreen.qml. Nothing here checks that the file
// exists, so a QML file that is moved or renamed needs its entry changed too.
QUrl view(const char *module, const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tolvex/%1/%2.qml").arg(QLatin1String(module), QLatin1String(file)));
}

// The name stays empty unless given; only the two task confirmation dialogs pass one, and it
// equals their path. The last field, the branch list, is left empty, as only the Shell entry fills
// it.
Route page(const char *path, PageKind kind, QUrl view, const char *name = "")
{
    return Route{QString::fromLatin1(path), QString::fromLatin1(name), kind, std::move(view), {}};
}

} // namespace

const QList<Route> &appRoutes()
{
    using enum PageKind;
    // The list is built on the first call and lives until the program ends, so callers may keep
    // the reference. BranchShell numbers branches by their place in the list it gets: in the order
    // below customers is 0 and downloads 4. The full-screen pages are entries of their own outside
    // the Shell route, although their paths begin like the live and replay branches.
    static const QList<Route> routes{
        page("/", Plain, view("Features/Splash", "SplashScreen")),
        page("/login", Plain, view("Features/Authentication", "presentation/pages/LoginScreen")),
        page("/login/api-key", Plain, view("Features/Authentication", "presentation/pages/LoginApiKeyScreen")),
        Route{{}, {}, Shell, view("Features/Shell", "ScaffoldWithNavBar"),
              {
                  {&customersNavigatorKey(), QStringLiteral("/customers"), view("Features/Customers", "presentation/pages/CustomerScreen")},
                  {&dashboardNavigatorKey(), QStringLiteral("/dashboard"),
                   view("Features/Dashboard", "presentation/pages/DashboardScreen")},
                  {&liveNavigatorKey(), QStringLiteral("/live"), view("Features/Live", "presentation/pages/LiveScreen")},
                  {&replayNavigatorKey(), QStringLiteral("/replay"), view("Features/Replay", "presentation/pages/ReplayScreen")},
                  {&downloadsNavigatorKey(), QStringLiteral("/download-task-list"),
                   view("Features/Downloader", "presentation/DownloadTaskListScreen")},
              }},
        page("/device-search", Dialog, view("Features/DeviceViews", "pages/DeviceSearchScreen")),
        page("/device-settings", Dialog, view("Features/DeviceViews", "pages/DeviceSettingsScreen")),
        page("/live-settings", Dialog, view("Features/Live", "presentation/pages/LiveSettingsScreen")),
        page("/live-grid-layout-settings", Dialog, view("Features/Live", "presentation/pages/LiveGridLayoutSettingsScreen")),
        page("/live-player-timer-settings", Dialog, view("Features/Live", "presentation/pages/LivePlayerTimerSettingsScreen")),
        page("/replay-settings", Dialog, view("Features/Replay", "presentation/pages/ReplaySettingsScreen")),
        page("/settings", Dialog, view("Features/Settings", "presentation/pages/SettingsScreen")),
        page("/mosaic-settings", Dialog, view("Features/Mosaic", "presentation/MediaMosaicSettingsScreen")),
        page("/upload-task-list", Dialog, view("Features/Replay", "presentation/pages/UploadTaskListScreen")),
        page("/live/fullscreen", Fade, view("Features/Live", "presentation/pages/LiveFullscreenPlayerScreen")),
        page("/replay/fullscreen", Fade, view("Features/Replay", "presentation/pages/ReplayFullscreenPlayerScreen")),
        page("/locale", Dialog, view("Features/Settings", "presentation/pages/LocaleSettingsScreen")),
        page("/upload/task-create-confirm", Dialog,
             view("Features/Replay", "presentation/pages/UploadTaskCreateConfirmDialog"),
             "/upload/task-create-confirm"),
        page("/download/task-create-confirm", Dialog,
             view("Features/Downloader", "presentation/DownloadTaskCreateConfirmDialog"),
             "/download/task-create-confirm"),
    };
    return routes;
}

} // namespace tolvex::routing
