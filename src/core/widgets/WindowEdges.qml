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
            readonly property bool atLeft: (modelData & Qt.LeftEdge) !== 0
            readonly property bool atRight: (modelData & Qt.RightEdge) !== 0
            readonly property bool atTop: (modelData & Qt.TopEdge) !== 0
            readonly property bool atBottom: (modelData & Qt.BottomEdge) !== 0

            x: atLeft ? 0 : atRight ? root.width - root.grip : root.grip
            y: atTop ? 0 : atBottom ? root.height - root.grip : root.grip
            width: atLeft || atRight ? root.grip : root.width - 2 * root.grip
            height: atTop || atBottom ? root.grip : root.height - 2 * root.grip
            acceptedButtons: Qt.LeftButton
            cursorShape: (atLeft && atTop) || (atRight && atBottom) ? Qt.SizeFDiagCursor
                : (atRight && atTop) || (atLeft && atBottom) ? Qt.SizeBDiagCursor
                : atLeft || atRight ? Qt.SizeHorCursor : Qt.SizeVerCursor
            onPressed: caption.startResize(modelData)
        }
    }
}
