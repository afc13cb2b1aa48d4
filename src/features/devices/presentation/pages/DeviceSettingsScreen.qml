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
    implicitHeight: header.height + body.implicitHeight + 24
    radius: 28
    color: AppTheme.surface
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.deviceSettings

    DialogHeader {
        id: header

        width: parent.width
        codePoint: 0xE8B8
        title: S.deviceSettings
        onCloseRequested: AppRouter.pop()
    }
    Rectangle {
        id: body

        anchors.top: header.bottom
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
