import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Widgets
import Tolvex.Features.Mosaic
import Tolvex.Features.Replay

/// The picture of one replay player with the channel's mosaic over it, or the player's own
/// connecting, buffering and failure states (the rules are ReplayPlayerViewModel's).
Item {
    id: root

    required property ReplayMediaPlayer player
    required property ReplayVideoController controller
    required property string imei
    required property int channelId
    /// Opened over a card: keep the card's playing or paused state instead of playing.
    property bool keepPlayState: false

    ReplayPlayerViewModel {
        id: view
        keepPlayState: root.keepPlayState
        player: root.player
    }

    EmptyView {
        anchors.centerIn: parent
        visible: view.stage === ReplayPlayerViewModel.Failed
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height * 0.65 / implicitHeight)
        icon: 0xE042
        title: S.replayConnectionFailedAfter5Retries
        subtitle: view.errorText
    }

    Loader {
        anchors.fill: parent
        active: view.stage === ReplayPlayerViewModel.Picture
        sourceComponent: Item {
            ReplayVideoView {
                id: video
                objectName: "replay-player-" + root.imei + "-" + root.channelId
                anchors.fill: parent
                controller: root.controller
                Accessible.role: Accessible.Graphic
                Accessible.name: S.featureReplay
            }
            MosaicOverlay {
                anchors.fill: parent
                imei: root.imei
                channelId: root.channelId
                video: video.picture
            }
            Rectangle {
                anchors.fill: parent
                visible: view.buffering
                color: Qt.rgba(0, 0, 0, 0.54)
                ReplayLoadingView {
                    anchors.fill: parent
                    text: S.replayWaitingForNewStreamingData
                }
            }
        }
    }

    ReplayLoadingView {
        anchors.fill: parent
        visible: view.stage === ReplayPlayerViewModel.Connecting
        text: S.replayConnectingToStreamingServer
    }
}
