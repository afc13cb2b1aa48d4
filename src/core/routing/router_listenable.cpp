#include "core/routing/router_listenable.h"

#include "core/routing/session_redirect.h"
#include "core/routing/start_page_hold.h"
#include "features/authentication/application/auth_controller.h"
#include "core/state/container.h"

namespace tolvex::routing {

// The session reduced to whether the signed-in root customer is present: a new customer of the
// same account does not disturb the router.
const state::Provider<state::AsyncValue<bool>> signedInStateProvider([](state::Ref &ref) {
    return ref.watch(auth::authControllerProvider, [](const auto &session) {
        if (session.isLoading())
            return state::AsyncValue<bool>::loading();
        if (session.isError())
            return state::AsyncValue<bool>::failure(session.error());
        return state::AsyncValue<bool>::data(session.value().has_value());
    });
});

const state::NotifierProvider<RouterListenable> routerListenableProvider;

state::AsyncValue<bool> RouterListenable::build(state::Ref &ref)
{
    state::AsyncValue<bool> signedIn = ref.watch(signedInStateProvider);
    m_startPageHeld = ref.watch(startPageHoldProvider);
    // The router reads the new state, so it is told once the state is in place: on the next turn.
    if (!signedIn.isLoading()) {
        ref.schedule(state::Duration::zero(), [this] { tellRouter(); });
    }
    return signedIn;
}

void RouterListenable::tellRouter() const
{
    if (m_listener)
        m_listener();
}

std::optional<QString> RouterListenable::redirect(const Location &location) const
{
    if (m_startPageHeld && location.path == QLatin1String("/"))
        return std::nullopt;
    return sessionRedirect(location.path, state());
}

} // namespace tolvex::routing
