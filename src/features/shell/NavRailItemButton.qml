import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One destination of the rail: a 40-point rounded square with the glyph, filled on the
/// primary container while selected; the label shows as a tooltip and names the button.
AbstractButton {
    id: root

    property int codePoint: 0
    property string label
    property bool selected: false

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true

    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: label
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: SymbolIcon {
        codePoint: root.codePoint
        filled: root.selected
        size: 24
        color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
    }
    background: Rectangle {
        radius: 12
        color: root.selected ? AppTheme.primaryContainer : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSurface
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
}
