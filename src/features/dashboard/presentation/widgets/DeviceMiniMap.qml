import QtQuick
import Tolvex.Core.Map
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard
import Tolvex.Features.Devices

/// The small map of `scope`'s device position, with its marker on the centre. A
/// DeviceMiniMapPlace makes one and lends it to the cards inside it; hidden between cards, it
/// rests. It takes no gesture: a tap selects the device and opens the dashboard.
Item {
    id: root

    /// The device shown.
    property deviceScope scope

    DeviceMiniMapModel {
        id: miniMap

        scope: root.scope
        active: root.visible
    }

    // The web view is made only once the style is there, as the dashboard's map is. It takes no
    // input, so a wheel turn over the map scrolls the card around it instead of zooming.
    Loader {
        anchors.fill: parent
        enabled: false
        active: miniMap.styleReady
        sourceComponent: MapView {
            viewModel: miniMap.map
        }
    }
    // The camera always stands on the position, so the marker's centre is the view's.
    DeviceMarkerIcon {
        anchors.centerIn: parent
        visible: miniMap.styleReady
        status: miniMap.online ? 2 : 1
        showName: false
    }
    LoadingIcon {
        anchors.centerIn: parent
        visible: !miniMap.styleReady
    }
    MouseArea {
        objectName: "miniMapTap"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            if (mouse.button !== Qt.LeftButton)
                return;
            miniMap.select();
            AppRouter.go("/dashboard");
        }

        Rectangle {
            anchors.fill: parent
            visible: parent.pressed
            color: Qt.rgba(AppTheme.primaryContainer.r, AppTheme.primaryContainer.g, AppTheme.primaryContainer.b, 64 / 255)
        }
    }
}
