import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Settings

/// The language dialog of the route "/locale": the language choice in a scrollable column and a
/// close button that leaves the route.
Rectangle {
    id: root

    implicitWidth: 1080
    implicitHeight: Math.min(720, content.height + 32 + 40)
    color: AppTheme.surfaceContainerLow
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.settingsLanguage

    Flickable {
        anchors.fill: parent
        contentHeight: content.height + 32 + 40
        boundsBehavior: Flickable.StopAtBounds

        LocaleSettingsContent {
            id: content

            x: 40
            y: 32
            width: root.width - 80
        }
    }
    DialogCloseButton {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        onClicked: AppRouter.pop()
    }
}
