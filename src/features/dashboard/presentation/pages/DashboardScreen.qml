import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard
import Tolvex.Features.DeviceViews

/// The monitor section: a header naming the selected device, the map of the selected customer's
/// devices, and while a device is selected its card as a panel over the map's start edge.
FocusScope {
    id: root

    DashboardScreenModel {
        id: screen
        active: root.visible
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surface
    }

    Column {
        id: top
        width: parent.width

        ScreenHeader {
            objectName: "dashboardHeader"
            width: parent.width
            title: !screen.hasSelection ? S.featureMonitor
                : screen.deviceName.length > 0 ? screen.deviceName : S.commonUnknown
            leading: SymbolIcon {
                codePoint: 0xE55B
                filled: true
                size: 20
                color: AppTheme.onSurface
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: "transparent"

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 0.5
                color: AppTheme.outlineVariant
            }
        }
    }

    // The panel's cards share one mini map: its web view is made with the first device shown
    // and kept, and another device moves the same map.
    DeviceMiniMapPlace {
        id: mapArea
        objectName: "dashboardMapArea"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        DeviceMapConfigWrapper {
            anchors.fill: parent
            active: root.visible
        }

        delegate: DeviceMiniMap {
            scope: mapArea.scope
        }

        FadeBox {
            id: panel
            objectName: "devicePanel"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: current ? 320 : 0
            alignment: Qt.AlignTop | Qt.AlignLeft
            // A selected device the status filter leaves out has no card: no panel then, and
            // the map stays usable under where it would be.
            sourceComponent: screen.hasSelection && selectedDevice.scope.showsDevice ? panelComponent : null
        }
    }

    DeviceScopeModel {
        id: selectedDevice

        active: root.visible
        customerId: screen.customerId
        imei: screen.imei
    }

    Component {
        id: panelComponent

        Rectangle {
            color: AppTheme.surfaceContainerLow
            clip: true
            width: 320

            // Every press and drag that starts on the panel stays here, never reaching the map
            // below; so does a wheel turn the card's stat area leaves (at its end, or a card
            // that fits): the map never zooms under the panel.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                preventStealing: true
                hoverEnabled: true
                onWheel: (wheel) => wheel.accepted = true
            }
            DeviceCard {
                objectName: "deviceCardSlot"
                anchors.fill: parent
                scope: selectedDevice.scope
            }
        }
    }
}
