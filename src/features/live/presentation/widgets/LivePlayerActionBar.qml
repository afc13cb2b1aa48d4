import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Features.Live

/// The hover actions of a live cell; each first makes the cell's channel the selected one.
Rectangle {
    id: root

    required property LiveCellModel cell
    /// The cell's player holder holds a player now.
    required property bool hasPlayer

    implicitWidth: buttons.implicitWidth + 16
    implicitHeight: buttons.implicitHeight + 12
    radius: height / 2
    color: AppTheme.surfaceContainerHigh
    border.width: 1
    border.color: AppTheme.outlineVariant

    component Divider: Rectangle {
        width: 1
        height: 20
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        color: AppTheme.outlineVariant
    }

    Row {
        id: buttons

        anchors.centerIn: parent
        spacing: 4

        LiveIconButton {
            codePoint: root.cell.timerLimited ? 0xE425 : 0xE426
            tooltip: S.liveTimer
            onClicked: { root.cell.select(); AppRouter.push("/live-player-timer-settings"); }
        }
        LiveIconButton {
            codePoint: 0xE3A5
            tooltip: S.liveMosaic
            onClicked: { root.cell.select(); AppRouter.push("/mosaic-settings"); }
        }
        Divider {}
        LiveIconButton {
            codePoint: 0xE8B3
            tooltip: S.featureReplay
            onClicked: { root.cell.select(); AppRouter.go("/replay"); }
        }
        LiveIconButton {
            codePoint: 0xE15B
            tooltip: S.liveRemoveFromLive
            fill: AppTheme.errorContainer
            foreground: AppTheme.onErrorContainer
            onClicked: { root.cell.select(); root.cell.removeFromLive(); }
        }
        Divider {}
        LiveIconButton {
            codePoint: 0xE5D0
            tooltip: S.liveFullscreen
            enabled: root.hasPlayer
            onClicked: { root.cell.select(); AppRouter.push("/live/fullscreen"); }
        }
    }
}
