import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Map
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard

/// The selected customer's devices on the map, with its compass and the state of the markers.
Item {
    id: root

    /// False while the dashboard is not shown.
    property bool active: true
    readonly property DeviceMapModel model: deviceMap

    DeviceMapModel {
        id: deviceMap
        active: root.active
    }

    MapView {
        anchors.fill: parent
        viewModel: deviceMap.map

        MapCompass {
            controller: deviceMap.map.controller
        }
        LoadingIcon {
            objectName: "markersLoading"
            anchors.centerIn: parent
            visible: deviceMap.markersLoading
            size: 12
        }
        PlainText {
            objectName: "markersError"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            visible: deviceMap.markersError.length > 0
            text: S.of.commonErrorLabel(deviceMap.markersError)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppTheme.error
            font: AppTheme.bodyMedium
        }
    }
}
