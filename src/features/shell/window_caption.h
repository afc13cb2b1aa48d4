#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::shell {

/// The window header's drag area: moving the window and switching it between maximized and
/// restored. Does nothing while the entry has set no window.
class WindowCaption : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    /// Starts moving the window with the pointer that is pressed now.
    Q_INVOKABLE void startMove();
    /// Maximizes the window, or restores it when it is maximized already.
    Q_INVOKABLE void toggleMaximized();
};

} // namespace tolvex::shell
