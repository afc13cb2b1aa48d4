#pragma once

#include "core/tray/tray_window.h"

#include <QPointer>

namespace tolvex::window {
class WindowService;
}

namespace tolvex::shell {

/// The tray's window operations on the application window. It outlives the shell in the
/// tray menu's "exit_app" action, so it holds the window service weakly: once the window is
/// gone every operation does nothing.
class WindowTray final : public TrayWindow
{
public:
    explicit WindowTray(window::WindowService *service);

    void show() override;
    void focus() override;
    void destroy() override;

private:
    QPointer<window::WindowService> m_service;
};

} // namespace tolvex::shell
