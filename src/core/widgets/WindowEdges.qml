import QtQuick
import Tolvex.Core.Widgets

/// The window's edges and corners, a few points wide inside the window, that resize it with the
/// pointer as a desktop frame would: only where the application draws the window frame and
/// while the window is neither maximized nor in full screen. Lies over the whole window.
Item {
    id: root

    readonly property int grip: 5

    visible: caption.drawsWindowFrame && Window.visibility === Window.Windowed

    WindowCaption {
        id: caption
    }
    Repeater {
        model: [Qt.LeftEdge, Qt.RightEdge, Qt.TopEdge, Qt.BottomEdge, Qt.LeftEdge | Qt.TopEdge,
            Qt.RightEdge | Qt.TopEdge, Qt.LeftEdge | Qt.BottomEdge, Qt.RightEdge | Qt.BottomEdge]

        delegate: MouseArea {
            required property int modelData
            readonly property bool left: (modelData & Qt.LeftEdge) !== 0
            readonly property bool right: (modelData & Qt.RightEdge) !== 0
            readonly property bool top: (modelData & Qt.TopEdge) !== 0
            readonly property bool bottom: (modelData & Qt.BottomEdge) !== 0

            x: left ? 0 : right ? root.width - root.grip : root.grip
            y: top ? 0 : bottom ? root.height - root.grip : root.grip
            width: left || right ? root.grip : root.width - 2 * root.grip
            height: top || bottom ? root.grip : root.height - 2 * root.grip
            acceptedButtons: Qt.LeftButton
            cursorShape: (left && top) || (right && bottom) ? Qt.SizeFDiagCursor
                : (right && top) || (left && bottom) ? Qt.SizeBDiagCursor
                : left || right ? Qt.SizeHorCursor : Qt.SizeVerCursor
            onPressed: caption.startResize(modelData)
        }
    }
}
