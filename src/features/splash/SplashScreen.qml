import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The start location's page, shown until the session state is known: the window header with
/// the application name above the loading view with the logo. The redirect replaces it.
Rectangle {
    id: root

    color: AppTheme.surface
    Accessible.role: Accessible.Pane
    Accessible.name: S.appName

    // The window header without a navigation shell shows only the application name.
    WindowBar {
        id: header

        width: parent.width
        height: 32
    }
    LoadingView {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        iconComponent: AppLogo {}
        title: S.of.splashWelcomeTo(S.appName)
        subtitle: S.commonLoading
        size: 128
        leftPadding: 16
        rightPadding: 16
        topPadding: 32
        bottomPadding: 32
        variant: LoadingView.Normal
    }
}
