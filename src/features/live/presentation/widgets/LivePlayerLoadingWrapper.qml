import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Features.Live

/// The channel's player as its state holder has it: the initializing view until there is one,
/// the holder's failure, or the player's picture. The picture view stays while the holder
/// replaces its player, keeping the last frame until the new one plays.
Item {
    id: root

    required property string imei
    required property int channelId
    /// Whether the holder holds a player now.
    readonly property bool hasPlayer: holder.hasPlayer
    /// The player shown, for volume and state; null while none is there.
    readonly property LivePlayer player: holder.player
    /// Kept clear by the waiting views along the top and bottom edges, where a cell's chips sit.
    property real topInset: 0
    property real bottomInset: 0

    LivePlayerHolderModel {
        id: holder
        imei: root.imei
        channelId: root.channelId
    }

    // The picture is built a slice of each frame, the waiting view staying until it is there:
    // the players of a large layout come in a burst, and building their views in the turn that
    // delivers them would hold the window.
    Loader {
        anchors.fill: parent
        active: pictureView.status !== Loader.Ready
        sourceComponent: {
            switch (holder.stage) {
            case LivePlayerHolderModel.Failed: return failure;
            case LivePlayerHolderModel.Absent: return absent;
            default: return loading;
            }
        }
    }
    Loader {
        id: pictureView
        anchors.fill: parent
        asynchronous: true
        // Its item is in the scene while it is being built.
        visible: status === Loader.Ready
        active: holder.stage === LivePlayerHolderModel.Ready
        sourceComponent: picture
    }
    Component {
        id: loading
        LiveLoadingView {
            topInset: root.topInset
            bottomInset: root.bottomInset
            title: S.commonLoading
            message: S.liveInitializingVideoPlayer
        }
    }
    Component {
        id: absent
        LiveLoadingView {
            topInset: root.topInset
            bottomInset: root.bottomInset
            message: S.liveInitializingVideoPlayer
        }
    }
    Component {
        id: failure
        Item {
            Text {
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: AppTheme.onSurface
                font: AppTheme.bodyMedium
                text: S.of.commonErrorLabel(holder.errorText)
            }
        }
    }
    Component {
        id: picture
        LivePlayerView {
            objectName: "live_player_" + root.imei + "_" + root.channelId
            imei: root.imei
            channelId: root.channelId
            player: holder.player
            topInset: root.topInset
            bottomInset: root.bottomInset
        }
    }
}
