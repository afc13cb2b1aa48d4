import QtQuick
import Tolvex.Core.Theme
import Tolvex.Features.Mosaic

// The failure of a mosaic configuration, centred over the video it would cover.
Rectangle {
    id: root

    required property MosaicOverlay overlay

    anchors.centerIn: parent
    visible: root.overlay.errorText.length > 0
    width: Math.min(label.implicitWidth + 16, root.overlay.width - 16)
    height: label.implicitHeight + 8
    radius: 4
    color: AppTheme.errorContainer

    Text {
        id: label

        anchors.fill: parent
        anchors.margins: 4
        text: root.overlay.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: AppTheme.bodySmall
        color: AppTheme.onErrorContainer
    }
}
