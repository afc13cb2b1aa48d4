#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The window operations of the application's own header and edges: moving, resizing,
/// minimizing, maximizing or restoring and closing the window. Does nothing while the entry has
/// set no window.
class WindowCaption : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// Whether the application draws the window buttons and resizing edges itself: true except on
    /// macOS, whose own buttons stay over the content of a window with a hidden title bar.
    Q_PROPERTY(bool drawsWindowFrame READ drawsWindowFrame CONSTANT)

public:
    using QObject::QObject;

    static constexpr bool drawsWindowFrame()
    {
#ifdef Q_OS_MACOS
        return false;
#else
        return true;
#endif
    }

    /// Starts moving the window with the pointer that is pressed now.
    Q_INVOKABLE void startMove();
    /// Starts resizing the window from edges (Qt.LeftEdge, Qt.TopEdge... or two of them for a
    /// corner) with the pointer that is pressed now.
    Q_INVOKABLE void startResize(int edges);
    /// Maximizes the window, or restores it when it is maximized already.
    Q_INVOKABLE void toggleMaximized();
    Q_INVOKABLE void minimize();
    /// Closes the window, which ends the application.
    Q_INVOKABLE void close();
};

} // namespace tolvex
