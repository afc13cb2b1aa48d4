import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The device settings dialog: a header with its close button over a single row "TBD".
Rectangle {
    id: root

    implicitWidth: 480
    implicitHeight: header.height + 1 + body.implicitHeight + 24
    radius: 28
    color: AppTheme.surface
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.deviceSettings

    Item {
        id: header

        width: parent.width
        height: 48

        Row {
            anchors.centerIn: parent
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xE8B8
                size: 20
                color: AppTheme.onSurface
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: S.deviceSettings
                color: AppTheme.onSurface
                font: AppTheme.titleMedium
            }
        }
        DialogCloseButton {
            anchors.top: parent.top
            anchors.topMargin: 4
            anchors.right: parent.right
            anchors.rightMargin: 14
            onClicked: AppRouter.pop()
        }
    }
    Rectangle {
        id: divider

        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.outlineVariant
        opacity: 0.5
    }
    Rectangle {
        id: body

        anchors.top: divider.bottom
        anchors.topMargin: 12
        x: 12
        width: parent.width - 24
        implicitHeight: 48
        radius: 12
        color: AppTheme.surfaceContainerHighest

        Row {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xF06C
                color: AppTheme.onSurfaceVariant
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "TBD"
                color: AppTheme.onSurface
                font: AppTheme.titleMedium
            }
        }
    }
}
