#pragma once

#include <tolvex/host_api.h>
#include <tolvex/window_manager.h>

#include <QObject>

namespace tolvex::window {

/// The window options of the start-up and of every later launch handed over.
inline constexpr QSizeF kStartWindowSize {800, 500};
inline constexpr QSizeF kMinimumWindowSize {800, 500};

/// The application's window, through the host's window manager plug-in (a fake in tests).
class WindowService : public QObject
{
    Q_OBJECT

public:
    explicit WindowService(WindowManager &manager, QObject *parent = nullptr);

    /// The window manager plug-in that the host registered, or null.
    static WindowManager *findManager(const PluginRegistry &registry);

    WindowManager &manager() const { return m_manager; }

    /// Starts the window sequence and returns at once: once the window is ready to show, it
    /// sets the hidden title bar, leaves full screen, maximized and minimized, sets the start
    /// size, centres the window on the display under the cursor, sets the minimum size, a
    /// transparent background and the taskbar entry, then shows and focuses the window. Several
    /// sequences may run side by side; each applies every step.
    void startWindowSequence();

private:
    void applyWindowOptions();

    WindowManager &m_manager;
};

} // namespace tolvex::window
