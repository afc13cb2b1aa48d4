import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The 48-high head of the replay dialogs: a glyph (the upload one unless told) and the title,
/// centred, and the close button at the top right.
Item {
    id: root

    required property string title
    property int icon: 0xF09B

    signal closeRequested()

    implicitHeight: 48

    Row {
        anchors.centerIn: parent
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: root.icon
            size: 20
            color: AppTheme.onSurfaceVariant
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font: AppTheme.titleMedium
            color: AppTheme.onSurface
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    DialogCloseButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 4
        anchors.rightMargin: 14
        onClicked: root.closeRequested()
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.outlineVariant
    }
}
