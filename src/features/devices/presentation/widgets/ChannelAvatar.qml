import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The round button at the start of a channel row: a camera, or the badge glyph when given;
/// filled while its channel is the selected one. Named by its tooltip.
AbstractButton {
    id: root

    property bool selected: false
    /// Code point shown instead of the camera; 0 for none.
    property int badge: 0

    implicitWidth: 32
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: S.liveChannelInfo
    Accessible.name: S.liveChannelInfo

    background: Rectangle {
        radius: width / 2
        color: root.selected ? AppTheme.primaryContainer : AppTheme.secondaryContainer

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSecondaryContainer
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    contentItem: SymbolIcon {
        codePoint: root.badge !== 0 ? root.badge : 0xE04B
        filled: root.selected
        size: 16
        color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSecondaryContainer
    }
}
