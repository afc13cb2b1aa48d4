import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The close button of a dialog screen, meant for its top-right corner; the dialog decides what
/// closing means. Named by its tooltip.
ToolButton {
    id: root

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: S.commonClose
    Accessible.name: ToolTip.text

    background: Rectangle {
        radius: width / 2
        color: AppTheme.onSurface
        opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0

        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    contentItem: SymbolIcon {
        codePoint: 0xF508
        color: AppTheme.onSurfaceVariant
    }
}
