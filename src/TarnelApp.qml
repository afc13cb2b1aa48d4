import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Update
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard
import Tolvex.Features.DeviceViews
import Tolvex.Features.Settings

/// The root view: everything the operator sees, in the dark theme, in the chosen locale, routed
/// by the application's router (created once, on first use).
Rectangle {
    id: root

    // Service texts reach tooltips as plain text (see the binding below). Made without a parent
    // item: a control takes in a content item only when it has none, and one drawn by the root
    // view instead would leave every tooltip an empty box.
    readonly property Text plainToolTipText: Text {
        text: root.ToolTip.toolTip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppTheme.onSurface
        font: root.ToolTip.toolTip.font
    }

    color: AppTheme.surface

    RootLocaleModel {
        id: appLocale
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "title"
        value: S.appName
    }
    // Every attached tooltip of the window is this one shared instance: dark like the theme
    // instead of the style's light default.
    Binding {
        target: root.ToolTip.toolTip
        property: "palette.toolTipBase"
        value: AppTheme.surfaceContainerHighest
    }
    Binding {
        target: root.ToolTip.toolTip
        property: "palette.toolTipText"
        value: AppTheme.onSurface
    }
    Binding {
        target: root.ToolTip.toolTip
        property: "palette.dark"
        value: AppTheme.outlineVariant
    }
    // Service texts (device and customer names, error replies) reach tooltips; the style's own
    // content item reads markup, so a name holding an image tag would fetch its address.
    Binding {
        target: root.ToolTip.toolTip
        property: "contentItem"
        value: root.plainToolTipText
    }
    // The device cards outside the dashboard's panel (the hover cards of the device rows, in the
    // side panel and in the device search) share one mini map, moved from card to card.
    DeviceMiniMapPlace {
        id: cardMaps

        anchors.fill: parent
        delegate: DeviceMiniMap {
            scope: cardMaps.scope
        }

        RouterView {
            anchors.fill: parent
        }
    }
    // Return and Enter press the focused button everywhere in the window, as Space does.
    ReturnPressesButtons {}
    // Over every routed screen: a build that is too old cannot be used past this dialog.
    ForceUpdateCheck {
        anchors.fill: parent
    }
    // Over everything: the window's edges resize it, as the frame it does not have would.
    WindowEdges {
        anchors.fill: parent
    }
}
