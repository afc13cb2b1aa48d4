import QtQuick
import Tolvex.Core.Map
import Tolvex.Core.Widgets
import Tolvex.Core.Localization

/// A vector map drawn by a web page. Everything it shows comes from its view model; a failure
/// that leaves no usable map shows the empty view with its error and a reload.
Item {
    id: root

    required property MapViewModel viewModel
    /// Items drawn over the map, such as its compass.
    default property alias overlays: overlayLayer.data

    // The page comes by its address rather than by its type, so that a view that merely names a
    // map (a delegate, a routed screen) does not load Qt WebEngine with it.
    Loader {
        id: pageLoader
        anchors.fill: parent
        Component.onCompleted: {
            if (root.viewModel.pageCanStart)
                pageLoader.setSource(Qt.resolvedUrl("MapPage.qml"), { viewModel: root.viewModel })
        }
    }

    Item {
        id: overlayLayer
        anchors.fill: parent
        visible: root.viewModel.errorText.length === 0
    }

    Rectangle {
        anchors.fill: parent
        visible: root.viewModel.errorText.length > 0
        color: AppTheme.surface

        EmptyView {
            objectName: "mapErrorView"
            anchors.fill: parent
            title: S.of.commonErrorLabel(root.viewModel.errorText)
            refreshLabel: S.commonRefresh
            // No reload brings up a page that cannot start.
            refreshAction: root.viewModel.pageCanStart ? () => root.viewModel.reload() : null
        }
    }
}
