/*
 * Forwards the header's requests to the window manager, which is looked up anew on each call and
 * never stored, so a window service set later is picked up without any signal. While there is no
 * service, manager() gives null and the call ends quietly.
 */
#include "core/widgets/window_caption.h"

#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"

namespace tolvex {

namespace {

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

void WindowCaption::startResize(int edges)
{
    // The edges arrive as a plain number from QML and become flags again here.
    if (WindowManager *window = manager())
        window->startResize(Qt::Edges::fromInt(edges));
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

void WindowCaption::minimize()
{
    if (WindowManager *window = manager())
        window->minimize();
}

void WindowCaption::close()
{
    if (WindowManager *window = manager())
        window->close();
}

} // namespace tolvex
