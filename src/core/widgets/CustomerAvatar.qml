import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The customer's round tonal button: the filled person glyph at size in a circle twice as wide.
/// Named by its tooltip, toolTipText.
AbstractButton {
    id: root

    /// What the button does, shown on hover and read by assistive technology.
    property string toolTipText

    /// Size of the glyph; the button is twice as wide and high.
    property real size: 16

    implicitWidth: 2 * size
    implicitHeight: 2 * size
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.delay: 500
    ToolTip.text: toolTipText
    Accessible.name: toolTipText

    contentItem: SymbolIcon {
        codePoint: 0xF0D3
        filled: true
        size: root.size
        color: AppTheme.onSecondaryContainer
    }

    background: Rectangle {
        radius: width / 2
        color: AppTheme.secondaryContainer
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSecondaryContainer
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
}
