import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.PlayerControls
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The live full-screen page of "/live/fullscreen": the selected channel's shared player alone
/// in the full-screen window, with controls that hide, the names, the watching timer and the
/// keys Escape and F (leave) and M (mute). Escape and a double tap leave in every state.
FocusScope {
    id: root

    /// Set by the router: the page is on top, so its keys and pointer count.
    property bool topmost: true

    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: page.channelName

    LiveFullscreenModel {
        id: page
        player: holder.player
    }
    LivePlayerHolderModel {
        id: holder
        imei: page.imei
        channelId: page.hasChannel ? page.channelId : undefined
    }
    PlayerHostModel {
        id: host
        fullscreenPage: true
        playKey: false
        fullVolume: 1
        playing: holder.player ? holder.player.value.playing : false
        initialized: holder.player ? holder.player.value.initialized : false
        volume: holder.player ? holder.player.value.volume : 0
        onLeaveRequested: priv.leave()
        onVolumeRequested: volume => page.setVolume(volume)
    }

    QtObject {
        id: priv

        readonly property bool ready: page.hasChannel && holder.hasPlayer
        onReadyChanged: if (ready) host.start()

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

    PlainText {
        anchors.centerIn: parent
        visible: !page.hasChannel
        text: S.liveChannelNotFound
    }
    Item {
        anchors.fill: parent
        visible: page.hasChannel && !holder.hasPlayer && holder.stage !== LivePlayerHolderModel.Ready

        Loader {
            anchors.fill: parent
            active: page.hasChannel && holder.stage === LivePlayerHolderModel.Failed
            sourceComponent: LivePlayerLoadingWrapper {
                imei: page.imei
                channelId: page.channelId
            }
        }
        LiveLoadingView {
            anchors.fill: parent
            visible: holder.stage !== LivePlayerHolderModel.Failed
            message: S.liveInitializingVideoPlayer
        }
    }

    Item {
        id: stage

        anchors.fill: parent
        visible: page.hasChannel && (holder.hasPlayer || holder.stage === LivePlayerHolderModel.Ready)

        Loader {
            anchors.fill: parent
            active: page.hasChannel
            sourceComponent: video
        }
        Component {
            id: video
            LivePlayerPermissionWrapper {
            objectName: "live_player_fullscreen_" + page.imei + "_" + page.channelId
            imei: page.imei
            channelId: page.channelId
            child: Component {
                Rectangle {
                    color: "black"
                    LivePlayerView {
                        anchors.fill: parent
                        imei: page.imei
                        channelId: page.channelId
                        player: holder.player
                    }
                }
            }
        }
        }
        Column {
            x: 24
            y: 24
            spacing: 4
            opacity: host.controlsShown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }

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
        }
        // Pointer over the whole page: shows the controls, taps, double tap leaves.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            enabled: root.topmost
            cursorShape: host.controlsShown ? Qt.ArrowCursor : Qt.BlankCursor
            onEntered: host.pointerEntered()
            onPositionChanged: host.pointerMoved()
            onClicked: host.tapped()
            onDoubleClicked: host.doubleTapped()
        }
        LivePlayerTimeoutOverlay {
            anchors.fill: parent
            visible: page.expired
            onRepeat: page.repeat()
            onCancel: page.unlimit()
        }
        VideoPlayerControls {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            opacity: host.controlsShown ? 1 : 0
            enabled: host.controlsShown
            isPlaying: host.playing
            hasTimer: true
            timerUnlimited: page.timerText.length === 0
            timerText: page.timerText
            timerExpired: page.expired
            showSeekBar: true
            isMuted: host.muted
            isFullscreen: true
            onToggleMute: host.toggleMute()
            onMosaic: AppRouter.push("/mosaic-settings")
            onToggleFullscreen: priv.leave()
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }
    // Leaving works in every state, also before the player comes.
    TapHandler {
        enabled: root.topmost && !stage.visible
        onDoubleTapped: priv.leave()
    }
}
