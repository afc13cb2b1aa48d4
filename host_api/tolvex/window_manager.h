#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace tolvex {

/// One display as the window manager reports it; positions and sizes in device-independent
/// pixels of the virtual desktop. The visible area leaves out panels, docks and menu bars.
struct Display
{
    QSizeF size;
    std::optional<QPointF> visiblePosition;
    std::optional<QSizeF> visibleSize;
};

/// Title bar styles of the main window.
enum class TitleBarStyle {
    /// The desktop's own title bar.
    Normal,
    /// No title bar: the application draws its own header, which calls startMove(), and on
    /// desktops other than macOS the window buttons, which call minimize(), maximize(),
    /// unmaximize() and close(), and edges that call startResize(). On macOS the system's own
    /// window buttons stay, over the content, which fills the whole window.
    Hidden,
};

/// The host's window manager plug-in: the operations on the application's single window and the
/// screen information. Registered in the plug-in registry under kWindowManagerPluginName; the
/// App library reaches it with qobject_cast<tolvex::WindowManager *>. Every call is made on the
/// UI thread; state changes are requests to the desktop, which may apply them on a later turn.
class WindowManager
{
public:
    virtual ~WindowManager() = default;

    /// Calls ready on a later event-loop turn, once the window can be shown; never after
    /// context is destroyed.
    virtual void waitUntilReadyToShow(QObject *context, std::function<void()> ready) = 0;
    virtual void setTitleBarStyle(TitleBarStyle style) = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    /// Leaves the minimized state; the window's other states stay.
    virtual void restore() = 0;

    virtual void setSize(QSizeF size) = 0;
    virtual void setMinimumSize(QSizeF size) = 0;
    /// Moves the window's area (inside any desktop frame) to topLeft.
    virtual void setPosition(QPointF topLeft) = 0;
    /// The window's area inside any desktop frame: top-left position and size. The application
    /// hides the title bar, so this is all of the window; a frame the desktop is still removing
    /// does not count.
    virtual QRectF bounds() const = 0;
    virtual void setBackgroundColor(QColor color) = 0;
    /// True leaves the window out of the taskbar or Dock.
    virtual void setSkipTaskbar(bool skip) = 0;

    virtual void show() = 0;
    /// Raises the window and asks the desktop to give it the keyboard focus.
    virtual void focus() = 0;
    /// Starts moving the window with the pointer, as a drag on a title bar does.
    virtual void startMove() = 0;
    /// Starts resizing the window from the given edges (one, or two for a corner) with the
    /// pointer, as a drag on a desktop frame does.
    virtual void startResize(Qt::Edges edges) = 0;
    /// Closes the window, which ends the application.
    virtual void close() = 0;

    virtual Display primaryDisplay() const = 0;
    virtual QList<Display> displays() const = 0;
    /// The mouse cursor's position on the virtual desktop.
    virtual QPointF cursorScreenPoint() const = 0;
};

/// The registry name of the window manager plug-in.
inline constexpr char kWindowManagerPluginName[] = "window_manager";

} // namespace tolvex

#define TOLVEX_WINDOW_MANAGER_IID "org.tolvex.WindowManager/1.0"
Q_DECLARE_INTERFACE(tolvex::WindowManager, TOLVEX_WINDOW_MANAGER_IID)
