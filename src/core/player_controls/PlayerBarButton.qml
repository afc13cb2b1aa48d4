import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// An icon or text button of the control bar. It never takes the keyboard focus, so that the
/// player's keys (Space, K, M, F) still reach the host after a click.
ToolButton {
    id: button

    property int codePoint: 0
    property bool filledIcon: false
    property string tooltip
    property color contentColor: AppTheme.onSurface
    property real horizontalInset: 8
    property real verticalInset: 8

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitHeight: 24 + topPadding + bottomPadding
    implicitWidth: Math.max(40, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: horizontalInset
    rightPadding: horizontalInset
    topPadding: verticalInset
    bottomPadding: verticalInset
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.delay: 500
    ToolTip.text: tooltip
    Accessible.name: tooltip
    background: Rectangle {
        radius: height / 2
        color: AppTheme.onSurface
        opacity: button.down ? 0.12 : button.hovered ? 0.08 : 0
    }
    contentItem: Row {
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.codePoint !== 0
            codePoint: button.codePoint
            filled: button.filledIcon
            size: 24
            color: button.contentColor
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.text.length > 0
            text: button.text
            color: button.contentColor
            // Figures of equal width, so that the time does not jitter as it counts.
            font: CustomStyleExtension.code(AppTheme.titleMedium)
        }
    }
}
