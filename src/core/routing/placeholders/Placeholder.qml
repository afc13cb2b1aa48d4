import QtQuick
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// Stands in for a screen that its feature has not built yet: the section's title, centred.
/// As a dialog it draws a dialog frame whose close button leaves its route.
Rectangle {
    id: root

    property string title
    property bool dialog: false

    implicitWidth: dialog ? 560 : 800
    implicitHeight: dialog ? 360 : 500
    color: dialog ? AppTheme.surfaceContainerLow : AppTheme.surface
    radius: dialog ? 28 : 0
    clip: true
    Accessible.role: dialog ? Accessible.Dialog : Accessible.Pane
    Accessible.name: title

    Text {
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.title
        color: AppTheme.onSurface
        font: CustomStyleExtension.brand(AppTheme.headlineSmall)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    DialogCloseButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        visible: root.dialog
        onClicked: AppRouter.pop()
    }
}
