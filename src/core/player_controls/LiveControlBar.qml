import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The control bar of a live full-screen player: the watching timer, mute, mosaic and leaving
/// full screen. The host decides what each does.
Rectangle {
    id: root

    /// The remaining time, or empty for an unlimited timer (the plain timer glyph).
    property string timerText: ""
    property bool muted: true

    signal timerClicked()
    signal muteClicked()
    signal mosaicClicked()
    signal fullscreenClicked()

    implicitHeight: 56
    radius: 16
    color: Qt.alpha(AppTheme.surfaceContainerLowest, 0.8)

    component BarButton: ToolButton {
        id: button
        property int codePoint: 0
        property string tooltip
        hoverEnabled: true
        implicitHeight: 40
        implicitWidth: Math.max(40, implicitContentWidth + 16)
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: tooltip
        Accessible.name: tooltip
        background: Rectangle {
            radius: height / 2
            color: AppTheme.onSurface
            opacity: button.down ? 0.12 : button.hovered ? 0.08 : 0
            FocusRing {
                shown: button.visualFocus
                outlineRadius: parent.radius
            }
        }
        contentItem: Row {
            spacing: 4
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: button.codePoint
                size: 22
                color: AppTheme.onSurface
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.text.length > 0
                text: button.text
                font: CustomStyleExtension.code(AppTheme.labelLarge)
            }
        }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            codePoint: 0xE425
            text: root.timerText
            tooltip: S.liveTimer
            onClicked: root.timerClicked()
        }
        BarButton {
            codePoint: root.muted ? 0xE04F : 0xE050
            tooltip: root.muted ? S.commonUnmute : S.commonMute
            onClicked: root.muteClicked()
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            codePoint: 0xE3A5
            tooltip: S.liveMosaic
            onClicked: root.mosaicClicked()
        }
        BarButton {
            codePoint: 0xE5D1
            tooltip: S.replayExitFullscreen + " (F)"
            onClicked: root.fullscreenClicked()
        }
    }
}
