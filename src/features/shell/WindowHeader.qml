import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Shell

/// The window's 32-point header and drag area: the current section's icon and name, or the
/// application name alone without a navigation shell (or with no section current), with the
/// window buttons of the window bar.
WindowBar {
    id: root

    /// The router's branch shell; null on the sign-in and splash screens.
    property BranchShell navigationShell: null

    readonly property var destination: {
        const index = navigationShell ? navigationShell.currentIndex : -1
        return index >= 0 && index < NavigationDestinations.destinations.length
            ? NavigationDestinations.destinations[index] : null
    }

    content: Row {
        spacing: 8

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.destination !== null
            codePoint: root.destination ? root.destination.codePoint : 0
            filled: true
            size: 20
            color: AppTheme.onSurface
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.destination ? S.of[root.destination.labelKey] : S.appName
            color: AppTheme.onSurface
            font: CustomStyleExtension.brand(AppTheme.titleSmall)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
