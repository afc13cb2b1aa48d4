/*
 * Holds the side panel's visibility and, in setUp(), maximizes the window and connects the tray to
 * it. The tray controller belongs to this model and is destroyed with it.
 */
#include "features/shell/navigation_shell_model.h"

#include "core/tray/tray_controller.h"
#include "core/tray/tray_service_provider.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"
#include "features/shell/window_tray.h"

namespace tolvex::shell {

NavigationShellModel::NavigationShellModel(QObject *parent)
    : ViewModel(parent)
{
}

// Defined here because the unique_ptr needs the complete TrayController, which the header only
// declares.
NavigationShellModel::~NavigationShellModel() = default;

void NavigationShellModel::toggleSidePanel()
{
    m_sidePanelVisible = !m_sidePanelVisible;
    emit sidePanelVisibleChanged();
}

void NavigationShellModel::setUp()
{
    window::WindowService *windowService = window::WindowFullscreenManager::windowService();
    if (windowService)
        windowService->manager().maximize();
    // Made even without a window service: WindowTray accepts null and then ignores the clicks.
    m_tray = std::make_unique<TrayController>(read(trayServiceProvider), std::make_shared<WindowTray>(windowService));
    m_tray->setUp();
}

} // namespace tolvex::shell
