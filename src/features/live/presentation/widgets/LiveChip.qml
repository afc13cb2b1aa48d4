import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A small label chip over a live picture, with an optional leading glyph; named by its tooltip.
Rectangle {
    id: root

    property string text
    property string tooltip
    property int codePoint: 0
    property color foreground: AppTheme.onSurface
    /// Figures of equal width, for a running time.
    property bool tabular: false
    /// A lower chip, for small cells.
    property bool compact: false
    /// The widest the chip may be; a longer text is elided.
    property real maximumWidth: parent ? parent.width * 0.5 + padding : Infinity

    readonly property real padding: compact ? 8 : 16

    implicitWidth: row.implicitWidth + padding
    implicitHeight: compact ? 18 : 24
    radius: 8
    color: AppTheme.surfaceContainerHigh
    Accessible.role: Accessible.StaticText
    Accessible.name: tooltip + ": " + text

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 500
    ToolTip.text: tooltip

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        SymbolIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.codePoint !== 0
            codePoint: root.codePoint
            size: 14
            color: root.foreground
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.maximumWidth - root.padding - (icon.visible ? icon.width + row.spacing : 0)))
            elide: Text.ElideRight
            text: root.text
            // Qt 6.4 sets no font features: a running time takes the monospace face instead.
            font: root.tabular ? CustomStyleExtension.code(AppTheme.labelSmall) : AppTheme.labelSmall
            color: root.foreground
        }
    }
}
