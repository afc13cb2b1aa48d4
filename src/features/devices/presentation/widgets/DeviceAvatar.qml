import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The round device button with its status dot: a solid dot when online, a ring when offline,
/// no dot when inactivated. Named by its tooltip.
AbstractButton {
    id: root

    /// Device status: 0 all, 1 offline, 2 online, 3 inactivated.
    property int status: 1
    property bool highlighted: false
    property real size: 16
    property string toolTipText: ""
    property string statusLabel: ""
    property color statusColor: AppTheme.outline

    implicitWidth: 2 * size
    implicitHeight: 2 * size
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.delay: 500
    ToolTip.text: toolTipText
    Accessible.name: toolTipText

    background: Rectangle {
        radius: width / 2
        color: root.highlighted ? AppTheme.primaryContainer : AppTheme.secondaryContainer

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.highlighted ? AppTheme.onPrimaryContainer : AppTheme.onSecondaryContainer
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    contentItem: SymbolIcon {
        codePoint: 0xEFF7
        filled: root.highlighted
        size: root.size
        color: root.highlighted ? AppTheme.onPrimaryContainer : AppTheme.onSecondaryContainer
    }
    // The dot sits in a ring of the surface colour, which parts it from the button.
    Rectangle {
        id: dot

        readonly property real inner: root.size / 2.5 + 4

        visible: root.status !== 3
        width: inner + 4
        height: width
        radius: width / 2
        x: root.width + 2 - width
        y: root.height + 2 - height
        color: AppTheme.surface

        Rectangle {
            anchors.centerIn: parent
            width: dot.inner
            height: width
            radius: width / 2
            color: root.status === 2 ? root.statusColor : "transparent"
            border.width: root.status === 2 ? 0 : 2
            border.color: root.statusColor
        }
        HoverHandler {
            id: dotHover
        }
        ToolTip.visible: dotHover.hovered && root.statusLabel.length > 0
        ToolTip.delay: 500
        ToolTip.text: root.statusLabel
    }
}
