import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A radio row of a live dialog: its title, the radio at the trailing end.
RadioButton {
    id: root

    implicitHeight: 48
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    Accessible.name: text

    background: Rectangle {
        radius: 12
        color: AppTheme.onSurface
        opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
    }
    indicator: Rectangle {
        x: root.width - width - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: root.checked ? AppTheme.primary : AppTheme.onSurfaceVariant
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            visible: root.checked
            color: AppTheme.primary
        }
    }
    contentItem: PlainText {
        rightPadding: 32
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.text
        font: AppTheme.bodyLarge
    }
}
