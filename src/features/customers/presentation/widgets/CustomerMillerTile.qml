import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One customer of a column: its type's icon, its name and, when it has sub-customers, a
/// chevron; the selected customer on the primary container, one on the selected path raised.
AbstractButton {
    id: root

    required property string name
    required property int typeIcon
    required property string typeLabel
    required property bool hasChildren
    required property bool onPath
    required property bool current
    required property bool selectable

    signal tapped

    readonly property color foreground: current ? AppTheme.onPrimaryContainer : AppTheme.onSurface

    implicitHeight: 36
    enabled: selectable
    hoverEnabled: true
    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.selected: onPath
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: name
    onClicked: root.tapped()

    background: Rectangle {
        radius: height / 2
        color: root.current ? AppTheme.primaryContainer : root.onPath ? AppTheme.surfaceContainerHighest : "transparent"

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
    // Children of the button, not its content item: they carry ids.
    Item {
        anchors.fill: parent
        SymbolIcon {
            id: typeIconView

            x: 12
            anchors.verticalCenter: parent.verticalCenter
            codePoint: root.typeIcon
            size: 16
            color: root.foreground

            HoverHandler {
                id: typeHover
            }
            ToolTip.visible: typeHover.hovered
            ToolTip.delay: 500
            ToolTip.text: root.typeLabel
        }
        PlainText {
            id: titleText

            anchors.left: typeIconView.right
            anchors.leftMargin: 12
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            maximumLineCount: 1
            elide: Text.ElideRight
            color: root.foreground
            font.family: AppTheme.bodyMedium.family
            font.pixelSize: AppTheme.bodyMedium.pixelSize
            font.weight: root.onPath ? Font.DemiBold : Font.Normal
        }
        SymbolIcon {
            id: chevron

            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasChildren
            // Points the way the columns open: left in right-to-left text.
            codePoint: Qt.locale().textDirection === Qt.RightToLeft ? 0xE5CB : 0xE5CC
            size: 16
            color: root.foreground
        }
    }
}
