import QtQuick
import Tolvex.Core.Widgets

/// The window's edges and corners, a few points wide inside the window, that resize it with the
/// pointer as a desktop frame would: only where the application draws the window frame and
/// while the window is neither maximized nor in full screen. Lies over the whole window.
Item {
    id: root

    visible: caption.drawsWindowFrame && Window.visibility === Window.Windowed

    WindowCaption {
        id: caption
    }
    Repeater {
        model: WindowGrips {
            frameSize: Qt.size(root.width, root.height)
        }

        delegate: MouseArea {
            required property int edges
            required property rect area
            required property int pointerShape

            x: area.x
            y: area.y
            width: area.width
            height: area.height
            acceptedButtons: Qt.LeftButton
            cursorShape: pointerShape
            onPressed: caption.startResize(edges)
        }
    }
}
