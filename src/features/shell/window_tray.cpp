/*
 * Carries out the tray's requests on the window through the service given at construction, which
 * is not owned here; with a null service each request is ignored.
 */
#include "features/shell/window_tray.h"

#include "core/window/window_service.h"

namespace tolvex::shell {

WindowTray::WindowTray(window::WindowService *service)
    : m_service(service)
{
}

void WindowTray::show()
{
    if (!m_service)
        return;
    WindowManager &manager = m_service->manager();
    // A minimized window is restored before it is shown.
    if (manager.isMinimized())
        manager.restore();
    manager.show();
}

void WindowTray::focus()
{
    if (m_service)
        m_service->manager().focus();
}

void WindowTray::destroy()
{
    if (m_service)
        m_service->manager().close();
}

} // namespace tolvex::shell
