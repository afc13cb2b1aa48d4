#pragma once

namespace tolvex::window {

class WindowService;

/// Puts the application window into full screen and out of it for the full-screen player pages.
/// Class-wide: one flag records whether full screen was last requested here. It changes when a
/// request is issued, so an exit right after an enter still leaves full screen, and it never
/// follows changes made with the window's own controls.
class WindowFullscreenManager
{
public:
    WindowFullscreenManager() = delete;

    /// The window the manager acts on (the entry sets it); null detaches it.
    static void setWindowService(WindowService *service);
    /// The window the manager acts on, or null; other window requests of the views reach the
    /// window through it too.
    static WindowService *windowService();

    /// Requests full screen unless it was the last request.
    static void enterFullscreen();
    /// Requests leaving full screen when full screen was the last request.
    static void exitFullscreen();
};

} // namespace tolvex::window
