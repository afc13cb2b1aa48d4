#pragma once

/// The window operations that the tray's clicks ask for. Each is requested without waiting for
/// its outcome; a refused one changes nothing else. The shell gives the application window's
/// implementation, tests a fake.
class TrayWindow
{
public:
    virtual ~TrayWindow() = default;

    /// Shows the window, restoring it first when it is minimized.
    virtual void show() = 0;
    /// Brings the window to the front with the keyboard focus.
    virtual void focus() = 0;
    /// Destroys the application's single window, after which the host ends the application.
    virtual void destroy() = 0;
};
