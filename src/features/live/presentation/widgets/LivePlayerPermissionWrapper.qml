import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// Shows its child only once the channel's live address is there: the fetching view while it
/// is asked for, the failure view when it was refused or failed.
Item {
    id: root

    required property string imei
    required property int channelId
    /// The view shown once the address is there.
    property Component child: null
    /// Kept clear by the waiting views along the top and bottom edges, where a cell's chips sit.
    property real topInset: 0
    property real bottomInset: 0

    LiveUrlStateModel {
        id: url
        imei: root.imei
        channelId: root.channelId
    }

    // The child is built a slice of each frame, the fetching view staying until it is there: the
    // addresses of a large layout come in a burst, and building their views in the turn that
    // delivers them would hold the window.
    Loader {
        anchors.fill: parent
        active: url.failed || childView.status !== Loader.Ready
        sourceComponent: url.failed ? failure : fetching
    }
    Loader {
        id: childView
        anchors.fill: parent
        asynchronous: true
        // Its item is in the scene while it is being built.
        visible: status === Loader.Ready
        active: !url.failed && !url.loading
        sourceComponent: root.child
    }
    Component {
        id: fetching
        LiveLoadingView {
            topInset: root.topInset
            bottomInset: root.bottomInset
            message: S.liveFetchingLiveStreamingUrl
        }
    }
    Component {
        id: failure
        LivePlayerErrorSupportingWidget {
            title: url.errorTitle
            message: url.errorMessage
        }
    }
}
