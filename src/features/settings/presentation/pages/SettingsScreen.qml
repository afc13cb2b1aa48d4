import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Profile
import Tolvex.Features.Settings

/// The settings dialog of the route "/settings": a menu of the account and language pages and
/// the sign-out on the left, the chosen page on the right. It opens on the account page.
Rectangle {
    id: root

    /// 0: account, 1: language.
    property int pageIndex: 0

    implicitWidth: 1080
    implicitHeight: 720
    color: AppTheme.surfaceContainerLow
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.settingsUserSettings

    SignedInCustomerModel {
        id: session
    }

    Flickable {
        id: menu

        width: Math.min(240, root.width / 3)
        height: parent.height
        contentHeight: entries.height + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: entries

            x: 8
            y: 8
            width: menu.width - 16
            spacing: 4

            PlainText {
                width: parent.width
                leftPadding: 16
                topPadding: 12
                bottomPadding: 8
                elide: Text.ElideRight
                text: S.settingsUserSettings
                font: AppTheme.titleSmall
                color: AppTheme.onSurfaceVariant
                Accessible.role: Accessible.Heading
            }
            SettingsMenuEntry {
                width: parent.width
                codePoint: 0xF20B
                text: S.settingsAccount
                highlighted: root.pageIndex === 0
                onClicked: root.pageIndex = 0
            }
            SettingsMenuEntry {
                width: parent.width
                codePoint: 0xE8E2
                text: S.settingsLanguage
                highlighted: root.pageIndex === 1
                onClicked: root.pageIndex = 1
            }
            Rectangle {
                width: parent.width
                height: 0.5
                color: AppTheme.outlineVariant
            }
            SettingsMenuEntry {
                width: parent.width
                codePoint: 0xE9BA
                mirrorGlyph: true
                text: S.settingsLogOut
                foreground: AppTheme.error
                onClicked: session.logout()
            }
        }
    }
    Rectangle {
        id: pageArea

        x: menu.width
        width: root.width - menu.width
        height: root.height
        // Rounded like the dialog on the right; the left edge meets the menu square.
        radius: root.radius
        color: AppTheme.surface

        Rectangle {
            width: root.radius
            height: parent.height
            color: parent.color
        }

        // Both pages stay alive, so that each keeps its scroll position while the other is shown.
        AccountSettingsPage {
            anchors.fill: parent
            visible: root.pageIndex === 0
        }
        LocaleSettingsPage {
            anchors.fill: parent
            visible: root.pageIndex === 1
        }
        DialogCloseButton {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            onClicked: AppRouter.pop()
        }
    }
}
