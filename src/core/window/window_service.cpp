/*
 * Brings the window from whatever state it is in to the start layout. The sequence waits for the
 * manager's ready callback, applies the options and only then shows and focuses the window.
 */
#include "core/window/window_service.h"

#include "core/window/centring.h"

namespace tolvex::window {

WindowService::WindowService(WindowManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager) { }

WindowManager *WindowService::findManager(const PluginRegistry &registry)
{
    return qobject_cast<WindowManager *>(registry.plugin(QString::fromLatin1(kWindowManagerPluginName)));
}

void WindowService::startWindowSequence()
{
    m_manager.waitUntilReadyToShow(this, [this] {
        applyWindowOptions();
        m_manager.show();
        m_manager.focus();
    });
}

void WindowService::applyWindowOptions()
{
    m_manager.setTitleBarStyle(TitleBarStyle::Hidden);
    // These three states are left before sizing, so that the size and position below apply to a
    // normal window.
    if (m_manager.isFullScreen())
        m_manager.setFullScreen(false);
    if (m_manager.isMaximized())
        m_manager.unmaximize();
    if (m_manager.isMinimized())
        m_manager.restore();
    m_manager.setSize(kStartWindowSize);
    // Read back after setSize, so the centring works with the size the manager reports.
    const QSizeF size = m_manager.bounds().size();
    m_manager.setPosition(centredWindowPosition(
        size, m_manager.primaryDisplay(), m_manager.displays(), m_manager.cursorScreenPoint()));
    m_manager.setMinimumSize(kMinimumWindowSize);
    m_manager.setBackgroundColor(QColor(0, 0, 0, 0));
    m_manager.setSkipTaskbar(false);
}

} // namespace tolvex::window
