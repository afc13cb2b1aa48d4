import QtQuick
import QtWebEngine
import QtWebChannel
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

    WebEngineView {
        id: web
        objectName: "mapWebView"
        anchors.fill: parent
        profile: MapProfile.profile
        url: root.viewModel.pageUrl
        webChannel: channel
        settings.javascriptCanOpenWindows: false
        settings.javascriptCanAccessClipboard: false
        settings.localContentCanAccessFileUrls: false
        settings.pluginsEnabled: false
        settings.focusOnNavigationEnabled: false

        onNavigationRequested: (request) => {
            if (root.viewModel.allowsNavigation(request.url))
                request.accept()
            else
                request.reject()
        }
        // A page that asks for a window gets none: the request is left unanswered.
        onNewWindowRequested: (request) => {}
        onRenderProcessTerminated: (status, exitCode) => root.viewModel.rendererTerminated(status, exitCode)
    }

    WebChannel {
        id: channel
        Component.onCompleted: registerObject("bridge", root.viewModel.bridge)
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
            refreshAction: () => root.viewModel.reload()
        }
    }
}
