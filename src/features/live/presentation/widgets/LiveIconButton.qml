import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A round icon button of the live views, named by its tooltip.
ToolButton {
    id: root

    property int codePoint: 0
    property string tooltip
    property color fill: AppTheme.secondaryContainer
    property color foreground: AppTheme.onSecondaryContainer
    property real size: 36

    implicitWidth: size
    implicitHeight: size
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: tooltip
    Accessible.name: tooltip

    background: Rectangle {
        radius: width / 2
        color: root.fill
        opacity: root.enabled ? 1 : 0.38
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.foreground
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    contentItem: SymbolIcon {
        codePoint: root.codePoint
        size: root.size * 0.55
        color: root.foreground
        opacity: root.enabled ? 1 : 0.38
    }
}
