#include "core/routing/start_page_hold.h"

#include "core/startup/first_frame_probe.h"
#include "core/state/container.h"

#include <QQuickWindow>

namespace tolvex::routing {

// Kept without watchers: the hold is set before the router, which watches it, exists.
const state::NotifierProvider<StartPageHold> startPageHoldProvider(state::ProviderOptions{.keepForRun = true});

void StartPageHold::release()
{
    if (state())
        setState(false);
}

void holdStartPageUntilShown(QQuickWindow &window, const std::shared_ptr<state::Container> &container)
{
    container->notifier(startPageHoldProvider).hold();
    auto *probe = new startup::FirstFrameProbe(window, &window);
    // Told on the render thread; the state changes on the UI thread.
    QObject::connect(
        probe, &startup::FirstFrameProbe::shown, probe,
        [probe, weak = std::weak_ptr<state::Container>(container)] {
            qCDebug(startup::lcStartup) << "start page shown";
            if (const std::shared_ptr<state::Container> held = weak.lock())
                held->notifier(startPageHoldProvider).release();
            probe->deleteLater();
        },
        Qt::QueuedConnection);
    probe->arm();
}

} // namespace tolvex::routing
