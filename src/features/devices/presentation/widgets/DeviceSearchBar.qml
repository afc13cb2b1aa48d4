import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The tree's search field stand-in: tapping it opens the device search dialog.
Item {
    implicitHeight: 48

    AbstractButton {
        id: bar

        anchors.fill: parent
        anchors.margins: 8
        hoverEnabled: true
        Accessible.name: S.deviceSearch
        onClicked: AppRouter.push("/device-search")

        background: Rectangle {
            radius: 6
            color: AppTheme.surfaceContainerHighest
            border.width: 0.5
            border.color: AppTheme.outlineVariant

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppTheme.onSurface
                opacity: bar.down ? 0.12 : bar.hovered ? 0.08 : 0
            }
            FocusRing {
                shown: bar.visualFocus
                outlineRadius: parent.radius
            }
        }
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: S.deviceSearch
            color: AppTheme.onSurfaceVariant
            font: AppTheme.titleSmall
        }
    }
}
