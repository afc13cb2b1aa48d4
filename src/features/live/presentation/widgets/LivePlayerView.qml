import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Media
import Tolvex.Core.Widgets
import Tolvex.Features.Live
import Tolvex.Features.Mosaic

/// A channel's player: its picture once it shows one, with the channel's privacy mosaic over it
/// (and a buffering cover while it waits for data), its connecting view before, and its failure
/// once the reopenings are used up.
Item {
    id: root

    required property string imei
    required property int channelId
    /// The player; a null one keeps the view and its last frame as they are.
    required property LivePlayer player
    /// Kept clear by the waiting views along the top and bottom edges, where a cell's chips sit.
    property real topInset: 0
    property real bottomInset: 0

    LivePlayerViewModel {
        id: model
        imei: root.imei
        channelId: root.channelId
        player: root.player
    }

    VideoView {
        id: picture
        objectName: "live-preview-player-" + model.address
        anchors.fill: parent
        visible: model.state === LivePlayerViewModel.Picture
        source: model.videoSource
    }
    // Over the 16:9 picture the view draws; clicks and hovering pass through to the cell.
    MosaicOverlay {
        objectName: "live-mosaic-" + root.imei + "-" + root.channelId
        anchors.fill: parent
        visible: picture.visible
        imei: root.imei
        channelId: root.channelId
        video: picture
    }
    // The covers below are made only while they show: a grid keeps dozens of cells playing, and
    // each cover it held hidden would be built, laid out at every resize and torn down with it.
    // Also over the wait for a first picture that is late.
    Loader {
        anchors.fill: parent
        active: model.buffering && model.state !== LivePlayerViewModel.Failed
        sourceComponent: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.54)
            LiveLoadingView {
                topInset: root.topInset
                bottomInset: root.bottomInset
                anchors.fill: parent
                title: S.liveBuffering
                message: S.liveWaitingForNewStreamingData
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: model.state === LivePlayerViewModel.Connecting && !model.buffering
        sourceComponent: LiveLoadingView {
            topInset: root.topInset
            bottomInset: root.bottomInset
            title: S.commonLoading
            message: S.liveConnectingToStreamingServer
        }
    }
    Loader {
        anchors.fill: parent
        active: model.state === LivePlayerViewModel.Failed
        sourceComponent: LivePlayerErrorSupportingWidget {
            title: S.liveConnectionFailedAfter5Retries
            message: model.errorDescription
        }
    }
}
