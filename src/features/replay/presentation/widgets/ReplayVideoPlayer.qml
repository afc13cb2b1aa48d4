import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.PlayerControls
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Features.Replay

/// The replay card's playing view: the player with controls that hide while it plays, the
/// action bubble and the keys F (full screen), M (mute), Space and K (play and pause). It
/// follows the router: the player pauses when the location leaves the replay section's own
/// pages, and the card takes the keyboard when "/replay" itself is on top again (never from a
/// text field). The rules are PlayerHostModel's and ReplayRouteFollower's.
FocusScope {
    id: root

    required property ReplayMediaPlayer player
    required property ReplayVideoController controller
    required property string imei
    required property int channelId

    /// The full-screen button or F: the host selects the channel and opens the page.
    signal fullscreenRequested()

    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: S.featureReplay

    PlayerHostModel {
        id: host
        barAtStart: true
        fullscreenPage: false
        playKey: true
        fullVolume: 100
        playing: root.player ? root.player.playing : false
        volume: root.player ? root.player.volume : 0
        initialized: root.player ? root.player.hasDuration : false
        seeking: controls.seeking
        onPlayRequested: play => {
            if (!root.player)
                return;
            if (play)
                root.player.play();
            else
                root.player.pause();
        }
        onVolumeRequested: volume => {
            if (root.player)
                root.player.setVolume(volume);
        }
        onFullscreenRequested: root.fullscreenRequested()
    }
    ReplayRouteFollower {
        id: route
        player: root.player
        location: AppRouter.location
        onFocusWanted: focusLater.restart()
    }
    // After the next frame, and only if the card is still there and no text field has the
    // keyboard (the operator may be typing in a field of the page).
    Timer {
        id: focusLater
        interval: 0
        onTriggered: {
            const focused = root.Window.activeFocusItem;
            const typing = focused && (focused instanceof TextInput || focused instanceof TextEdit);
            if (root.visible && !typing)
                root.forceActiveFocus();
        }
    }
    Component.onCompleted: {
        host.start();
        focusLater.restart();
    }
    Component.onDestruction: host.leave()

    Keys.onPressed: event => event.accepted = host.pressKey(event.key, event.isAutoRepeat, event.modifiers)

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surfaceContainerLowest
    }

    // The pointer over the whole card, the bar included: moving along the seek bar or across
    // the buttons keeps the bar shown as moving over the picture does.
    HoverHandler {
        cursorShape: host.controlsShown ? Qt.ArrowCursor : Qt.BlankCursor
        onHoveredChanged: if (hovered) host.pointerEntered()
        onPointChanged: if (hovered) host.pointerAt(point.scenePosition)
    }
    // Taps on the picture; the bar's buttons lie above and take their own.
    MouseArea {
        anchors.fill: parent
        onClicked: host.tapped()
    }

    ReplayPlayer {
        objectName: "replay_player_" + root.imei + "_" + root.channelId
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 16 / 9)
        height: width * 9 / 16
        player: root.player
        controller: root.controller
        imei: root.imei
        channelId: root.channelId
    }

    PlayerFeedbackBubble {
        anchors.centerIn: parent
        action: host.feedbackAction
        shown: host.feedbackShown
    }

    VideoPlayerControls {
        id: controls
        objectName: "cardControls"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        opacity: host.controlsShown ? 1 : 0
        // Still taking the pointer while it fades out: a click aimed at a button in that moment
        // reaches the button, not the picture under it.
        enabled: host.controlsShown || opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        isPlaying: host.playing
        player: root.player
        onPlayOrPause: host.togglePlaying()
        onToggleMute: host.toggleMute()
        onMosaic: AppRouter.push("/mosaic-settings")
        onToggleFullscreen: root.fullscreenRequested()
        showPlayButton: true
        showSeekBar: true
        isMuted: host.muted
        isFullscreen: false
    }
}
