import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Authentication

/// The layout of both sign-in screens: the window header over the moving background, and in the
/// middle a card of at most 420 that scrolls when the window is too small: logo, title,
/// subtitle, the two fields of the form and the actions, Next at the end. The first field has
/// the keyboard when the screen opens; Tab follows the order on screen.
Item {
    id: root

    required property LoginFormModel form
    required property string subtitle
    required property string firstLabel
    required property int firstCodePoint
    required property string secondLabel
    required property int secondCodePoint
    /// An action at the start of the action row; none when null.
    property Component startAction: null

    AnimatedMesh {
        anchors.fill: parent
    }
    WindowBar {
        id: header

        width: parent.width
        height: 32
    }
    Flickable {
        id: scroller

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Rectangle {
            id: card

            anchors.centerIn: parent
            width: Math.min(420, scroller.width - 32)
            height: content.height + 64
            radius: 28
            color: AppTheme.surfaceContainerLowest

            Column {
                id: content

                x: 32
                y: 32
                width: parent.width - 64
                spacing: 16

                AppLogo {
                    anchors.horizontalCenter: parent.horizontalCenter
                }
                Column {
                    width: parent.width
                    spacing: 8

                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: S.authSignIn
                        color: AppTheme.onSurface
                        font: CustomStyleExtension.brand(AppTheme.headlineSmall)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: root.subtitle
                        color: AppTheme.onSurfaceVariant
                        font: CustomStyleExtension.brand(AppTheme.bodyLarge)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
                LoginTextField {
                    width: parent.width
                    label: root.firstLabel
                    leadingCodePoint: root.firstCodePoint
                    initialFocus: true
                    enabled: !root.form.loading
                    text: root.form.firstText
                    errorText: root.form.firstError
                    onTextEdited: text => root.form.firstText = text
                }
                LoginTextField {
                    width: parent.width
                    label: root.secondLabel
                    leadingCodePoint: root.secondCodePoint
                    hiding: true
                    textShown: root.form.secondTextShown
                    enabled: !root.form.loading
                    text: root.form.secondText
                    errorText: root.form.secondError
                    onTextEdited: text => root.form.secondText = text
                    onAccepted: root.form.performLogin()
                    onEyeToggled: root.form.toggleSecondTextShown()
                }
                Item {
                    width: parent.width
                    height: next.height

                    Loader {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: root.startAction
                    }
                    Button {
                        id: next

                        anchors.right: parent.right
                        implicitWidth: Math.max(100, implicitContentWidth + leftPadding + rightPadding)
                        implicitHeight: 40
                        leftPadding: 24
                        rightPadding: 24
                        enabled: !root.form.loading
                        text: S.authNext
                        Accessible.name: text
                        onClicked: root.form.performLogin()

                        // The label keeps its size while the loader stands in for it.
                        contentItem: Text {
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            text: next.text
                            color: root.form.loading ? "transparent" : AppTheme.onPrimary
                            font: AppTheme.labelLarge

                            LoadingIcon {
                                anchors.centerIn: parent
                                visible: root.form.loading
                                size: 12
                                color: AppTheme.onPrimary
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: AppTheme.primary
                            opacity: next.enabled || root.form.loading ? 1 : 0.38

                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: AppTheme.onPrimary
                                opacity: next.down ? 0.12 : next.hovered ? 0.08 : 0
                            }
                            FocusRing {
                                shown: next.visualFocus
                                outlineRadius: parent.radius
                            }
                        }
                    }
                }
            }
        }
    }
}
