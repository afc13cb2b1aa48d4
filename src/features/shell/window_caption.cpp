/*
 * Passes the header's drag and maximize gestures to the window manager, doing nothing when there
 * is none.
 */
#include "features/shell/window_caption.h"

#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"

namespace tolvex::shell {

namespace {

// Looked up anew on each call, so a window service set later is picked up; null while there is
// none.
WindowManager *manager()
{
    window::WindowService *service = window::WindowFullscreenManager::windowService();
    return service ? &service->manager() : nullptr;
}

} // namespace

void WindowCaption::startMove()
{
    if (WindowManager *window = manager())
        window->startMove();
}

void WindowCaption::toggleMaximized()
{
    WindowManager *window = manager();
    if (!window)
        return;
    if (window->isMaximized())
        window->unmaximize();
    else
        window->maximize();
}

} // namespace tolvex::shell
