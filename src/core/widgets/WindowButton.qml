import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One window button of the window bar: a glyph, named by its tooltip.
ToolButton {
    id: root

    required property int codePoint
    /// The close button: its hover shows the error colour, as desktops mark it.
    property bool closes: false

    implicitWidth: 46
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: text
    Accessible.name: text

    background: Rectangle {
        color: root.closes && (root.hovered || root.down) ? AppTheme.error : AppTheme.onSurface
        opacity: root.closes && (root.hovered || root.down) ? 1 : root.down ? 0.12 : root.hovered ? 0.08 : 0

        FocusRing {
            shown: root.visualFocus
            anchors.margins: 1
        }
    }
    contentItem: SymbolIcon {
        codePoint: root.codePoint
        size: 18
        color: root.closes && (root.hovered || root.down) ? AppTheme.onError : AppTheme.onSurfaceVariant
    }
}
