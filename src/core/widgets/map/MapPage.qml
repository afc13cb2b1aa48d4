import QtQuick
import QtWebEngine
import QtWebChannel
import Tolvex.Core.Map
import Tolvex.Core.WebMap

/// The web page that draws a map for its view model, over a web channel. MapView loads it by its
/// address, so Qt WebEngine and the web map module load with the first map shown.
Item {
    id: root

    required property MapViewModel viewModel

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
}
