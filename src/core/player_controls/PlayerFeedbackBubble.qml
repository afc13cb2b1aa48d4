import QtQuick
import Tolvex.Core.PlayerControls
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The bubble in the middle of a player that tells which action was just taken. It stays
/// faded out, still showing the action, once `shown` turns false.
Rectangle {
    id: root

    property int action: PlayerAction.None
    property bool shown: false
    property real inset: 16
    property color iconColor: AppTheme.onSurface
    property real hiddenScale: 0
    property int easingType: Easing.InOutQuad

    visible: action !== PlayerAction.None
    width: icon.width + 2 * inset
    height: width
    radius: width / 2
    color: Qt.alpha(AppTheme.surfaceContainerLowest, 128 / 255)
    opacity: shown ? 1 : 0
    scale: shown ? 1 : hiddenScale
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: root.easingType } }
    Behavior on scale { NumberAnimation { duration: 200; easing.type: root.easingType } }

    SymbolIcon {
        id: icon
        anchors.centerIn: parent
        size: 64
        filled: true
        color: root.iconColor
        codePoint: {
            switch (root.action) {
            case PlayerAction.Play: return 0xE037;
            case PlayerAction.Pause: return 0xE034;
            case PlayerAction.VolumeOn: return 0xE050;
            default: return 0xE04F;
            }
        }
    }
}
