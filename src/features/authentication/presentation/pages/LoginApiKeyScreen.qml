import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Authentication

/// The sign-in by developer API key and secret at "/login/api-key", with the action that opens
/// the service's developer page.
Item {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.authSignIn

    LoginFormModel {
        id: form

        method: LoginFormModel.ApiKey
    }
    LoginLayout {
        anchors.fill: parent
        form: form
        subtitle: S.authUseTolvexDeveloperApiKey
        firstLabel: S.authApiKey
        firstCodePoint: 59196
        secondLabel: S.authApiSecret
        secondCodePoint: 59545
        startAction: Button {
            id: createApiKey

            implicitHeight: 40
            leftPadding: 12
            rightPadding: 12
            enabled: !form.loading
            text: S.authCreateApiKey
            Accessible.name: text
            onClicked: form.openDeveloperPage()

            contentItem: Text {
                textFormat: Text.PlainText
                text: createApiKey.text
                color: AppTheme.primary
                opacity: createApiKey.enabled ? 1 : 0.38
                font: AppTheme.labelLarge
                verticalAlignment: Text.AlignVCenter
            }
            background: Item {
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: AppTheme.primary
                    opacity: createApiKey.down ? 0.12 : createApiKey.hovered ? 0.08 : 0
                }
                FocusRing {
                    shown: createApiKey.visualFocus
                    outlineRadius: height / 2
                }
            }
        }
    }
}
