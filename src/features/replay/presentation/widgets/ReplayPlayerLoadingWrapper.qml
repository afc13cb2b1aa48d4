import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The replay card's content for one channel: which stage the start of playback is in, then
/// the playing card.
///
/// Placed by the replay screen's player card as
/// `ReplayPlayerLoadingWrapper { imei: <string>; channelId: <int> }` only once a segment is
/// chosen and the global replay node is known. The wrapper builds the replay key itself from
/// the channel's chosen segment and the global replay node (ReplayPlayerSourceModel, which the
/// full-screen page uses too, so both reach the same key and player) and starts its views
/// afresh whenever that key changes. A chosen segment whose start or end cannot be read shows
/// "Error: ..." instead.
///
/// By the replay addresses: loading "Fetching live streaming URL.", failed the failure view,
/// ready the player's stage: loading or no player yet "Initializing video player." over the
/// inert bar, failed "Error: ...", ready the playing card.
Item {
    id: root

    required property string imei
    required property int channelId

    ReplayPlayerSourceModel {
        id: playerSource
        imei: root.imei
        channelId: root.channelId
    }

    QtObject {
        id: priv

        readonly property bool keyReady: playerSource.keyStage === ReplayPlayerSourceModel.KeyReady
        readonly property bool addressesReady: keyReady && playerSource.addressStage === ReplayPlayerSourceModel.Ready
        readonly property bool initializing: addressesReady
            && (playerSource.playerStage === ReplayPlayerSourceModel.Loading
                || playerSource.playerStage === ReplayPlayerSourceModel.Absent)

        function openFullscreen() {
            playerSource.selectGlobally();
            AppRouter.push("/replay/fullscreen");
        }
    }

    PlainText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        visible: text.length > 0
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: playerSource.keyStage === ReplayPlayerSourceModel.KeyInvalid ? playerSource.keyErrorText
            : priv.addressesReady && playerSource.playerStage === ReplayPlayerSourceModel.Failed ? playerSource.playerErrorText
            : ""
    }

    ReplayLoadingView {
        anchors.fill: parent
        visible: priv.keyReady && playerSource.addressStage === ReplayPlayerSourceModel.Loading
        text: S.replayFetchingLiveStreamingUrl
    }

    ReplayPlayerErrorSupportingWidget {
        anchors.fill: parent
        visible: priv.keyReady && playerSource.addressStage === ReplayPlayerSourceModel.Failed
        title: playerSource.addressErrorTitle
        message: playerSource.addressErrorMessage
    }

    Item {
        anchors.fill: parent
        visible: priv.initializing

        ReplayLoadingView {
            anchors.fill: parent
            text: S.replayInitializingVideoPlayer
        }
        InertControlsBar {}
    }

    // A new key passes through the loading stages, so it gets a new card: its hide timer,
    // bubble and mirrored state start again.
    Loader {
        id: card
        anchors.fill: parent
        active: priv.addressesReady && playerSource.playerStage === ReplayPlayerSourceModel.Ready
        focus: true
        sourceComponent: cardComponent
    }
    Component {
        id: cardComponent
        ReplayVideoPlayer {
            focus: true
            player: playerSource.player
            controller: playerSource.controller
            imei: root.imei
            channelId: root.channelId
            onFullscreenRequested: priv.openFullscreen()
        }
    }
}
