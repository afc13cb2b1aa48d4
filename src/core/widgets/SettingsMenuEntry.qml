import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One entry of the settings dialog's menu: a dense pill-shaped row of a glyph and a label,
/// drawn selected while highlighted (for assistive technology: checked).
AbstractButton {
    id: root

    property int codePoint: 0
    /// Mirrors the glyph in right-to-left layouts (a glyph that points the reading way).
    property bool mirrorGlyph: false
    property bool highlighted: false
    property color foreground: highlighted ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant

    implicitHeight: 40
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    // Named before any assistive technology asks, like every control of the application.
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: highlighted

    background: Rectangle {
        radius: height / 2
        color: root.highlighted ? AppTheme.secondaryContainer : "transparent"

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.foreground
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    contentItem: Row {
        spacing: 12

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            codePoint: root.codePoint
            size: 16
            color: root.foreground
            transform: Scale {
                origin.x: 8
                xScale: root.mirrorGlyph && root.mirrored ? -1 : 1
            }
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - parent.spacing
            elide: Text.ElideRight
            text: root.text
            font: AppTheme.labelLarge
            color: root.foreground
        }
    }
}
