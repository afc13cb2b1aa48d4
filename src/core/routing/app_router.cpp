/*
 * Builds the router from the application's routes. With a state container installed, the redirect
 * and the refresh signal both come from one RouterListenable; without one it logs a warning and
 * sets neither.
 */
#include "core/routing/router.h"
#include "core/routing/router_listenable.h"
#include "core/state/view_model.h"

#include <QQmlEngine>

namespace tolvex::routing {

Router *Router::create(QQmlEngine *engine, QJSEngine *)
{
    RouterConfig config;
    config.routes = appRoutes();
    if (state::Container *container = state::installedContainer(engine)) {
        // The router keeps the session listenable for the whole run.
        auto watch = std::make_shared<state::Subscription>(container->listen(
            routerListenableProvider, [](const state::AsyncValue<bool> &) {}));
        RouterListenable &listenable = container->notifier(routerListenableProvider);
        config.redirect = [&listenable](const Location &location) { return listenable.redirect(location); };
        config.refreshListenable = &listenable;
        // The subscription moves into the config because it would otherwise end with this block,
        // while the redirect and refreshListenable still point to the notifier.
        config.keepAlive = std::move(watch);
    } else {
        qWarning() << "Router: no state container installed: routes are not redirected";
    }
    return new Router(std::move(config));
}

} // namespace tolvex::routing
