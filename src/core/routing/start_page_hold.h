#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"

#include <memory>

class QQuickWindow;

namespace tolvex::state {
class Container;
}

namespace tolvex::routing {

/// Whether the router must stay on the start location's page (the splash screen) because it has
/// not reached the screen yet: a session known at once would otherwise replace it before it was
/// ever drawn. Free unless the start-up holds it.
class StartPageHold : public state::Notifier<bool>
{
public:
    bool build(state::Ref &) override { return false; }
    void hold() { setState(true); }
    void release();
};

extern const state::NotifierProvider<StartPageHold> startPageHoldProvider;

/// Holds the start page of the router on container until window has swapped to the screen the
/// first frame synchronised after this call, and ends the hold before the window prepares its next
/// frame, which then shows what replaces the start page. Call it just before the root view is
/// set, so that the router starts held and that frame is the root view's first.
void holdStartPageUntilShown(QQuickWindow &window, const std::shared_ptr<state::Container> &container);

} // namespace tolvex::routing
