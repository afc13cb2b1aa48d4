#pragma once

#include "core/routing/listenable.h"
#include "core/routing/location.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

#include <optional>

namespace tolvex::routing {

/// Whether the operator is signed in, reduced from the session state: loading while session
/// recovery (or a sign-in) runs, a flag once it ends, an error when recovery failed.
extern const state::Provider<state::AsyncValue<bool>> signedInStateProvider;

/// The session flag as the router sees it: holds the signed-in state, tells the router to
/// evaluate its redirect again whenever that state settles (a flag or an error) or the start
/// page's hold ends, and answers the redirect by it, keeping the start page while it is held.
class RouterListenable : public state::Notifier<state::AsyncValue<bool>>, public Listenable
{
public:
    state::AsyncValue<bool> build(state::Ref &ref) override;

    void addListener(std::function<void()> listener) override { m_listener = std::move(listener); }
    void removeListener() override { m_listener = {}; }
    /// The location to open instead of location, or none.
    std::optional<QString> redirect(const Location &location) const;
    /// Tells the router now, rather than on the next turn, to evaluate its redirect again: for a
    /// change already in place, read from its holder.
    void tellRouter() const;

private:
    std::function<void()> m_listener;
    bool m_startPageHeld = false;
};

extern const state::NotifierProvider<RouterListenable> routerListenableProvider;

} // namespace tolvex::routing
