import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The 16 × 9 picking field of the layout dialog: the chosen counts and the hovered ones drawn
/// as filled cells; pointing hovers, pressing and dragging choose, and so do the arrow keys
/// while the field has the keyboard.
Item {
    id: root

    required property int columns
    required property int rows
    /// Hovered counts, or null.
    property var hover: null

    signal selected(int columns, int rows)
    signal hovered(var counts)

    LayoutCanvasModel {
        id: canvas
        maxWidth: root.width
    }

    implicitHeight: canvas.areaHeight + 2 * 4
    activeFocusOnTab: true
    Accessible.role: Accessible.Table
    Accessible.name: S.liveLayout
    Keys.onPressed: event => {
        const counts = canvas.countsAfterKey(root.columns, root.rows, event.key, event.modifiers);
        event.accepted = counts.x > 0;
        if (event.accepted)
            root.selected(counts.x, counts.y);
    }

    FocusRing {
        shown: root.activeFocus
        outlineRadius: 8
    }

    Item {
        id: area

        x: 4
        y: 4
        width: canvas.areaWidth
        height: canvas.areaHeight

        Repeater {
            model: 16 * 9
            delegate: Rectangle {
                required property int index
                readonly property int column: index % 16
                readonly property int row: Math.floor(index / 16)
                readonly property bool inHover: root.hover !== null && column < root.hover.x && row < root.hover.y
                readonly property bool inSelection: column < root.columns && row < root.rows
                readonly property bool marked: inHover || inSelection

                x: column * (canvas.cellWidth + 4)
                y: row * (canvas.cellHeight + 4)
                width: canvas.cellWidth
                height: canvas.cellHeight
                radius: 2
                // Cells in both the hover and the selection look darker.
                color: inHover && inSelection ? Qt.alpha(AppTheme.primary, 0.64)
                                              : marked ? Qt.alpha(AppTheme.primary, 0.4) : "transparent"
                border.width: marked ? 2 : 1
                border.color: marked ? AppTheme.primary : AppTheme.outlineVariant
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        function choose(x: real, y: real) {
            const counts = canvas.selectionAt(x - area.x, y - area.y);
            root.selected(counts.x, counts.y);
            root.hovered(counts);
        }
        onPositionChanged: mouse => {
            if (pressed)
                choose(mouse.x, mouse.y);
            else
                root.hovered(canvas.hoverAt(mouse.x - area.x, mouse.y - area.y));
        }
        onPressed: mouse => choose(mouse.x, mouse.y)
        onExited: root.hovered(null)
    }
}
