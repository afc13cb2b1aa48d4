import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// A filled tonal button with an optional leading glyph.
Button {
    id: root

    /// Code point of the leading glyph; 0 for none.
    property int iconCodePoint: 0

    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: AppTheme.labelLarge
    Accessible.name: text

    contentItem: Row {
        spacing: 8
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconCodePoint !== 0
            codePoint: root.iconCodePoint
            size: 18
            color: AppTheme.onSecondaryContainer
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: AppTheme.onSecondaryContainer
        }
    }

    background: Rectangle {
        radius: height / 2
        color: AppTheme.secondaryContainer
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSecondaryContainer
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
}
