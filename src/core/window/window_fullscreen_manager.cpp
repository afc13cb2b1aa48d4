/*
 * Passes full-screen requests on to one window service held for the whole process, and drops a
 * request equal to the last one.
 */
#include "core/window/window_fullscreen_manager.h"

#include "core/window/window_service.h"

#include <QPointer>

namespace tolvex::window {

namespace {

// The QPointer turns null by itself when the service is destroyed, so request() then only records
// the flag.
QPointer<WindowService> &service()
{
    static QPointer<WindowService> instance;
    return instance;
}

bool fullscreenRequested = false;

void request(bool fullScreen)
{
    if (fullscreenRequested == fullScreen)
        return;
    fullscreenRequested = fullScreen;
    if (service())
        service()->manager().setFullScreen(fullScreen);
}

} // namespace

void WindowFullscreenManager::setWindowService(WindowService *windowService)
{
    service() = windowService;
}

WindowService *WindowFullscreenManager::windowService()
{
    return service();
}

void WindowFullscreenManager::enterFullscreen()
{
    request(true);
}

void WindowFullscreenManager::exitFullscreen()
{
    request(false);
}

} // namespace tolvex::window
