import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Authentication

/// The sign-in by user name and password at "/login", with the Language button in the corner.
/// It maximizes the window once, when it is first shown.
Item {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.authSignIn

    LoginFormModel {
        id: form

        method: LoginFormModel.Password
    }
    LoginLayout {
        anchors.fill: parent
        form: form
        subtitle: S.authUseTolvexAccount
        firstLabel: S.authUsername
        firstCodePoint: 61651
        secondLabel: S.authPassword
        secondCodePoint: 59196
    }
    Button {
        id: language

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        implicitHeight: 40
        leftPadding: 16
        rightPadding: 24
        text: S.settingsLanguage
        Accessible.name: text
        onClicked: AppRouter.push("/locale")

        contentItem: Row {
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xE8E2
                size: 18
                color: AppTheme.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: language.text
                color: AppTheme.primary
                font: AppTheme.labelLarge
            }
        }
        background: Rectangle {
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: AppTheme.outline

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppTheme.primary
                opacity: language.down ? 0.12 : language.hovered ? 0.08 : 0
            }
            FocusRing {
                shown: language.visualFocus
                outlineRadius: parent.radius
            }
        }
    }

    Component.onCompleted: form.maximizeWindow()
}
