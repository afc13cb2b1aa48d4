import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.PlayerControls
import Tolvex.Core.Routing
import Tolvex.Core.Theme

/// The control bar over a playing video: the seek bar, mute, the time text or the watching
/// timer, mosaic, full screen and the central play button. It shows what its host gives it and
/// tells the host through its signals; only its seek bar and time text follow the player's
/// position. A host that handles none of them gets buttons that show and do nothing (the bar
/// under a player still loading).
Column {
    id: root

    property bool isPlaying: false
    /// The replay player; without it there is neither seek bar nor time text.
    property SeekablePlayer player: null
    /// The live watching timer, in plain values: shown at all, unlimited (icon only), its
    /// remaining time as text and whether it ran out.
    property bool hasTimer: false
    property bool timerUnlimited: true
    property string timerText: ""
    property bool timerExpired: false
    property bool showPlayButton: false
    property bool showSeekBar: false
    property bool isMuted: false
    property bool isFullscreen: false
    /// The operator drags the seek bar; the host keeps the bar shown meanwhile.
    readonly property bool seeking: seek.dragging

    signal playOrPause()
    signal toggleMute()
    signal mosaic()
    signal toggleFullscreen()

    spacing: 4

    SeekBarModel {
        id: seek
        player: root.player
    }

    VideoSeekBar {
        width: root.width
        visible: root.showSeekBar && root.player !== null
        model: seek
    }

    Item {
        id: buttons

        // Too narrow for the play button between the side groups, it stands centred above them.
        readonly property bool playAbove: play.visible
            && root.width < 2 * Math.max(left.width, right.width) + play.width + 8

        width: root.width
        height: playAbove ? play.height + 4 + Math.max(left.height, right.height)
                          : Math.max(left.height, right.height, play.height)

        Row {
            id: left
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            spacing: 4

            VideoPlayerControlWrapper {
                circle: true
                PlayerBarButton {
                    codePoint: root.isMuted ? 0xE04F : 0xE050
                    tooltip: (root.isMuted ? S.commonUnmute : S.commonMute) + " (M)"
                    onClicked: root.toggleMute()
                }
            }
            VideoPlayerControlWrapper {
                visible: root.player !== null
                PlayerBarButton {
                    objectName: "timeText"
                    text: seek.timeText
                    tooltip: S.commonDuration
                }
            }
            VideoPlayerControlWrapper {
                circle: root.timerUnlimited
                visible: root.hasTimer
                PlayerBarButton {
                    codePoint: root.timerExpired ? 0xE426 : 0xE425
                    text: root.timerUnlimited ? "" : root.timerText
                    contentColor: root.timerExpired && !root.timerUnlimited ? AppTheme.error : AppTheme.onSurface
                    tooltip: S.replayTimer
                    onClicked: AppRouter.push("/live-player-timer-settings")
                }
            }
        }

        VideoPlayerControlWrapper {
            id: right
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            Row {
                spacing: 0
                PlayerBarButton {
                    codePoint: 0xE3A5
                    tooltip: S.replayMosaic
                    onClicked: root.mosaic()
                }
                PlayerBarButton {
                    codePoint: root.isFullscreen ? 0xE5D1 : 0xE5D0
                    tooltip: (root.isFullscreen ? S.replayExitFullscreen : S.commonFullscreen) + " (F)"
                    onClicked: root.toggleFullscreen()
                }
            }
        }

        VideoPlayerControlWrapper {
            id: play
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: buttons.playAbove ? Math.max(left.height, right.height) + 4 : 0
            visible: root.showPlayButton
            PlayerBarButton {
                codePoint: root.isPlaying ? 0xE034 : 0xE037
                filledIcon: true
                horizontalInset: 20
                verticalInset: 8
                tooltip: (root.isPlaying ? S.commonPause : S.commonPlay) + " (K)"
                onClicked: root.playOrPause()
            }
        }
    }
}
