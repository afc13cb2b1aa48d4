import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A pill with the add glyph and a label, shown while the pointer is over its strip.
Button {
    id: root

    property bool shown: false

    implicitHeight: 24
    leftPadding: 8
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    opacity: shown ? 1 : 0
    enabled: shown
    hoverEnabled: true
    Accessible.name: text

    Behavior on opacity { NumberAnimation { duration: 200 } }

    contentItem: Row {
        spacing: 4
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: 0xE145
            size: 16
            color: AppTheme.onPrimaryContainer
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: AppTheme.labelSmall
            color: AppTheme.onPrimaryContainer
        }
    }
    background: Rectangle {
        radius: height / 2
        color: AppTheme.primaryContainer
    }
}
