import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.PlayerControls
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live
import Tolvex.Features.Replay

/// The page "/replay/fullscreen": the segment that plays in the replay card, alone in the
/// full-screen window, with the channel's and device's names, controls that hide and the keys
/// Escape and F (leave), M (mute), Space and K (play and pause). It reaches the card's player
/// through the global selection and the same key; opened over a paused card it stays paused.
/// Escape and a double tap leave in every state, also while there is no player.
FocusScope {
    id: root

    /// Set by the router: the page is on top, so its keys and pointer count.
    property bool topmost: true

    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: page.channelName

    FullscreenChannelModel {
        id: page
    }
    ReplayPlayerSourceModel {
        id: playerSource
        imei: page.imei
        channelId: page.channelId
    }
    PlayerHostModel {
        id: host
        barAtStart: false
        fullscreenPage: true
        playKey: true
        fullVolume: 100
        playing: playerSource.player ? playerSource.player.playing : false
        volume: playerSource.player ? playerSource.player.volume : 0
        initialized: playerSource.player ? playerSource.player.hasDuration : false
        seeking: fullscreenControls.seeking
        onLeaveRequested: priv.leave()
        onPlayRequested: play => {
            if (!playerSource.player)
                return;
            if (play)
                playerSource.player.play();
            else
                playerSource.player.pause();
        }
        onVolumeRequested: volume => {
            if (playerSource.player)
                playerSource.player.setVolume(volume);
        }
    }

    QtObject {
        id: priv

        readonly property bool ready: page.hasChannel && playerSource.playerStage === ReplayPlayerSourceModel.Ready
        onReadyChanged: if (ready) host.start()
        readonly property string failure: playerSource.keyStage === ReplayPlayerSourceModel.KeyInvalid ? playerSource.keyErrorText
            : playerSource.playerStage === ReplayPlayerSourceModel.Failed ? playerSource.playerErrorText
            : ""

        function leave() {
            // Only this page: a page above it (a dialog) stays as it is.
            if (root.topmost)
                AppRouter.pop();
        }
    }
    Component.onCompleted: if (priv.ready) host.start()
    Component.onDestruction: host.leave()

    Keys.onPressed: event => {
        if (!root.topmost)
            return;
        if (event.key === Qt.Key_Escape) {
            priv.leave();
            event.accepted = true;
        } else if (priv.ready) {
            event.accepted = host.pressKey(event.key, event.isAutoRepeat, event.modifiers);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surfaceContainerLowest
    }

    // Without a player: the wait, or what failed; Escape and a double tap still leave.
    ReplayLoadingView {
        anchors.fill: parent
        visible: !priv.ready && priv.failure.length === 0
        text: S.replayInitializingVideoPlayer
    }
    PlainText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: !priv.ready && priv.failure.length > 0
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: priv.failure
    }
    TapHandler {
        enabled: root.topmost && !priv.ready
        onDoubleTapped: priv.leave()
    }

    Item {
        id: stage

        anchors.fill: parent
        visible: priv.ready

        ReplayLoadingView {
            anchors.fill: parent
            visible: playerSource.addressStage === ReplayPlayerSourceModel.Loading
            text: S.replayFetchingLiveStreamingUrl
        }
        LivePlayerErrorSupportingWidget {
            anchors.fill: parent
            visible: playerSource.addressStage === ReplayPlayerSourceModel.Failed
            icon: 0xE042
            title: playerSource.addressErrorTitle
            message: playerSource.addressErrorMessage
        }
        // The picture's 16:9 box. A window of another shape leaves bands of the page's colour
        // around it, the colour of the bar's translucent fills: the bar lies along the box's
        // foot, so that it never reaches into a band where its fills vanish and it reads as cut.
        Loader {
            id: pictureBox
            anchors.centerIn: parent
            width: Math.min(parent.width, parent.height * 16 / 9)
            height: width * 9 / 16
            active: priv.ready && playerSource.addressStage === ReplayPlayerSourceModel.Ready
            sourceComponent: ReplayPlayer {
                objectName: "replay_player_fullscreen_" + page.imei + "_" + page.channelId
                player: playerSource.player
                controller: playerSource.controller
                imei: page.imei
                channelId: page.channelId
                keepPlayState: true
            }
        }

        Column {
            x: 24
            y: 24
            spacing: 4
            opacity: host.controlsShown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            PlainText {
                text: page.channelName
                font: CustomStyleExtension.brand(AppTheme.titleLarge)
                color: "white"
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.5)
            }
            PlainText {
                text: page.deviceName
                font: CustomStyleExtension.brand(AppTheme.titleMedium)
                color: "white"
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.5)
            }
        }

        PlayerFeedbackBubble {
            anchors.centerIn: parent
            action: host.feedbackAction
            shown: host.feedbackShown
            inset: 24
            color: Qt.rgba(0, 0, 0, 0.45)
            iconColor: "white"
            hiddenScale: 0.8
            easingType: Easing.Linear
        }

        // Pointer over the whole page, the bar included: shows the controls; a tap plays or
        // pauses once the recording has a length, a double tap leaves (so a tap acts only after
        // the double-tap interval).
        HoverHandler {
            enabled: root.topmost
            cursorShape: host.controlsShown ? Qt.ArrowCursor : Qt.BlankCursor
            onHoveredChanged: if (hovered) host.pointerEntered()
            onPointChanged: if (hovered) host.pointerAt(point.scenePosition)
        }
        TapHandler {
            enabled: root.topmost
            onSingleTapped: singleTap.restart()
            onDoubleTapped: {
                singleTap.stop();
                host.doubleTapped();
            }
        }
        // A single tap counts once no second one can follow, so a double tap never toggles.
        Timer {
            id: singleTap
            // The platform's double-click interval, the one the handler above counts taps by.
            interval: host.doubleTapInterval
            onTriggered: host.tapped()
        }

        VideoPlayerControls {
            id: fullscreenControls
            objectName: "fullscreenControls"
            anchors.left: pictureBox.left
            anchors.right: pictureBox.right
            anchors.bottom: pictureBox.bottom
            anchors.margins: 8
            opacity: host.controlsShown ? 1 : 0
            // Still taking the pointer while it fades out (see the replay card).
            enabled: host.controlsShown || opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            isPlaying: host.playing
            player: playerSource.player
            onPlayOrPause: host.togglePlaying()
            onToggleMute: host.toggleMute()
            onMosaic: AppRouter.push("/mosaic-settings")
            onToggleFullscreen: priv.leave()
            showPlayButton: true
            showSeekBar: true
            isMuted: host.muted
            isFullscreen: true
        }
    }
}
