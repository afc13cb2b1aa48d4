import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The router's error page: why the location could not be opened (no route, redirect loop or
/// too many redirects), and the way back to the start location, from which the redirect picks
/// the screen for the session.
Rectangle {
    id: root

    property var routeState: ({})

    color: AppTheme.surface

    EmptyView {
        anchors.fill: parent
        icon: 0xE000
        title: S.commonSomethingWentWrong
        subtitle: root.routeState.errorText ?? ""
        refreshIcon: 0xE88A
        refreshLabel: S.commonBackToStart
        refreshAction: () => AppRouter.go("/")
    }
}
