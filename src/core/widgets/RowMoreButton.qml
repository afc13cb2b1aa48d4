import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// A table row's "more" button: opens its region's context menu at the button's bottom-right
/// corner. Named by its tooltip. Not a Tab stop: the keyboard opens the row's menu from its
/// table with the Menu key.
ToolButton {
    id: root

    /// The cell region whose menu the button opens.
    required property ContextMenuRegion region
    required property string toolTipText

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: toolTipText
    Accessible.name: toolTipText
    onClicked: region.openAt(root.mapToGlobal(root.width, root.height), false)

    background: Rectangle {
        radius: width / 2
        color: AppTheme.onSurface
        opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
    }
    contentItem: SymbolIcon {
        codePoint: 0xE5D4
        size: 18
        color: AppTheme.onSurfaceVariant
    }
}
