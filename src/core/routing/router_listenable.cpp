#include "core/routing/router_listenable.h"

#include "core/routing/session_redirect.h"
#include "core/state/container.h"

namespace tolvex::routing {

const state::Provider<state::AsyncValue<bool>> signedInStateProvider([](state::Ref &) {
    return state::AsyncValue<bool>::failure(
        std::make_exception_ptr(std::runtime_error("the session controller is not part of this build")));
});

const state::NotifierProvider<RouterListenable> routerListenableProvider;

state::AsyncValue<bool> RouterListenable::build(state::Ref &ref)
{
    state::AsyncValue<bool> signedIn = ref.watch(signedInStateProvider);
    // The router reads the new state, so it is told once the state is in place: on the next turn.
    if (!signedIn.isLoading()) {
        ref.schedule(state::Duration::zero(), [this] {
            if (m_listener)
                m_listener();
        });
    }
    return signedIn;
}

std::optional<QString> RouterListenable::redirect(const Location &location) const
{
    return sessionRedirect(location.path, state());
}

} // namespace tolvex::routing
