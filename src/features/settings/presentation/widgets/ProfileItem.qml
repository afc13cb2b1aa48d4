import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One labelled value of the account page, as a filled card as wide as the page.
Rectangle {
    id: root

    property int codePoint: 0xEFD6
    property string label
    property string value

    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: AppTheme.surfaceContainer

    Column {
        id: column

        x: 12
        y: 12
        width: root.width - 24
        spacing: 4

        Row {
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: root.codePoint
                size: 16
                color: AppTheme.onSurfaceVariant
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                font: AppTheme.labelLarge
                color: AppTheme.onSurfaceVariant
            }
        }
        PlainText {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.value
            font.family: AppTheme.titleSmall.family
            font.pixelSize: AppTheme.titleSmall.pixelSize
            font.weight: Font.DemiBold
        }
    }
}
