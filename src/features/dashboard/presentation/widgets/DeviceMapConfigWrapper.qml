import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard

/// Waits for the map style, then shows the device map. A failed style shows its error with a
/// refresh, since the kept dashboard would otherwise never ask for it again.
Item {
    id: root

    /// False while the dashboard is not shown.
    property bool active: true

    MapStyleModel {
        id: style
        active: root.active
    }

    LoadingView {
        objectName: "mapStyleLoading"
        anchors.fill: parent
        visible: style.loading
        icon: 0xE55B
        subtitle: S.dashFetchingMapConfiguration
    }
    EmptyView {
        objectName: "mapStyleError"
        anchors.fill: parent
        visible: style.errorText.length > 0
        title: S.of.commonErrorLabel(style.errorText)
        refreshLabel: S.commonRefresh
        refreshAction: () => style.refresh()
    }
    Loader {
        objectName: "deviceMapLoader"
        anchors.fill: parent
        active: style.ready
        sourceComponent: DeviceMap {
            active: root.active
        }
    }
}
