import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The head of a dialog screen's frame: 48 high, the dialog's glyph (20) and title centred, the
/// close button at the top right (4 from the top, 14 from the right), and a divider under it
/// unless switched off.
/// The dialog decides what closing means (it pops its route, with no value where one is
/// awaited).
Item {
    id: root

    required property int codePoint
    required property string title
    property color iconColor: AppTheme.onSurface
    /// The line under the head, for a dialog whose body does not start with its own.
    property bool divider: true

    signal closeRequested()

    implicitWidth: titleRow.implicitWidth + 2 * 68
    implicitHeight: divider ? 49 : 48

    Row {
        id: titleRow

        anchors.centerIn: bar
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: root.codePoint
            size: 20
            color: root.iconColor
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
    Item {
        id: bar

        width: parent.width
        height: 48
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
        visible: root.divider
        color: AppTheme.outlineVariant
    }
}
