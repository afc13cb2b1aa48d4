#include "core/routing/start_page_hold.h"

#include "core/routing/router_listenable.h"
#include "core/startup/first_frame_probe.h"
#include "core/state/container.h"

#include <QEvent>
#include <QQuickWindow>

#include <atomic>

namespace tolvex::routing {

// Kept without watchers: the hold is set before the router, which watches it, exists.
const state::NotifierProvider<StartPageHold> startPageHoldProvider(state::ProviderOptions{.keepForRun = true});

void StartPageHold::release()
{
    if (state())
        setState(false);
}

namespace {

/// Ends the start page's hold once the start page's first frame is on the screen, before the
/// window prepares another frame: the next expose or update request of the window finds the page
/// that takes the start page's place already made, so that the frame it prepares shows it. A
/// frame prepared after the state's own turns would come a frame or two later, and every frame of
/// the software renderer's threaded loop waits for a display tick. Without such a request the
/// next turn of the UI thread ends the hold.
///
/// Lives as long as the window: the render thread, which tells of the frame, stops before the
/// window goes.
class StartPageRelease : public QObject
{
public:
    StartPageRelease(QQuickWindow &window, std::weak_ptr<state::Container> container)
        : QObject(&window)
        , m_window(window)
        , m_container(std::move(container))
        , m_probe(window)
    {
        connect(
            &m_probe, &startup::FirstFrameProbe::shown, this,
            [this] {
                m_shown = true;
                QMetaObject::invokeMethod(this, &StartPageRelease::release, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        window.installEventFilter(this);
        m_probe.arm();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest) && m_shown)
            release();
        return false;
    }

private:
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_window.removeEventFilter(this);
        qCDebug(startup::lcStartup) << "start page shown";
        const std::shared_ptr<state::Container> container = m_container.lock();
        if (!container)
            return;
        container->notifier(startPageHoldProvider).release();
        // The router would hear of it on the state's next turns: it is brought up to date and
        // told now instead.
        if (container->contains(routerListenableProvider)) {
            container->read(routerListenableProvider);
            container->notifier(routerListenableProvider).tellRouter();
        }
    }

    QQuickWindow &m_window;
    std::weak_ptr<state::Container> m_container;
    startup::FirstFrameProbe m_probe;
    /// Set by the render thread.
    std::atomic_bool m_shown = false;
    bool m_released = false;
};

} // namespace

void holdStartPageUntilShown(QQuickWindow &window, const std::shared_ptr<state::Container> &container)
{
    container->notifier(startPageHoldProvider).hold();
    new StartPageRelease(window, container);
}

} // namespace tolvex::routing
