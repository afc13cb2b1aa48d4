import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Profile

/// Who is signed in, in the side panel's foot: the customer's avatar, name and contact mail,
/// and a settings button. Every part of it opens the settings.
Rectangle {
    id: root

    color: AppTheme.surfaceContainer
    radius: 12

    SignedInCustomerModel {
        id: session
    }

    PlainText {
        anchors.centerIn: parent
        visible: session.phase === SignedInCustomerModel.Failed
        text: S.commonSomethingWentWrong
    }
    LoadingIcon {
        anchors.centerIn: parent
        visible: session.phase === SignedInCustomerModel.Loading
                 || session.phase === SignedInCustomerModel.SignedOut
    }
    Row {
        id: row

        anchors.fill: parent
        leftPadding: 8
        rightPadding: 8
        spacing: 8
        visible: session.phase === SignedInCustomerModel.SignedIn

        AbstractButton {
            id: customerArea

            width: row.width - row.leftPadding - row.rightPadding - row.spacing - settingsButton.width
            height: row.height
            hoverEnabled: true
            text: session.displayName
            Accessible.name: text
            onClicked: AppRouter.push("/settings")

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: AppTheme.onSurface
                    opacity: customerArea.down ? 0.12 : customerArea.hovered ? 0.08 : 0
                }
                FocusRing {
                    shown: customerArea.visualFocus
                    outlineRadius: 4
                }
            }
            contentItem: Row {
                spacing: 8

                CustomerAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    toolTipText: S.settingsAccount
                    onClicked: AppRouter.push("/settings")
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: customerArea.width - 32 - 8

                    PlainText {
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: session.displayName
                        font: AppTheme.titleSmall
                    }
                    PlainText {
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: session.hasContactMail ? session.contactMail : S.commonNoContactMail
                        font: AppTheme.bodySmall
                        color: AppTheme.onSurfaceVariant
                    }
                }
            }
        }
        ToolButton {
            id: settingsButton

            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 40
            implicitHeight: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: S.settingsUserSettings
            Accessible.name: ToolTip.text
            onClicked: AppRouter.push("/settings")
            background: Rectangle {
                radius: width / 2
                color: AppTheme.onSurface
                opacity: settingsButton.down ? 0.12 : settingsButton.hovered ? 0.08 : 0

                FocusRing {
                    shown: settingsButton.visualFocus
                    outlineRadius: parent.radius
                }
            }
            contentItem: SymbolIcon {
                codePoint: 0xE8B8
                filled: true
                color: AppTheme.onSurfaceVariant
            }
        }
    }
}
