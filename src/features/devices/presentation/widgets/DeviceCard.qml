import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// The detail card of the device of `scope`: the header with its avatar, the name, IMEI and
/// model, and the stat cards of the last reported data. Its coordinates row shows the mini map
/// of the enclosing DeviceMiniMapPlace.
Item {
    id: root

    required property deviceScope scope

    implicitWidth: 320
    implicitHeight: card.hasDevice ? body.implicitHeight + 12 : card.loading ? loadingView.implicitHeight : 0

    DeviceCardModel {
        id: card

        scope: root.scope
    }
    LoadingView {
        id: loadingView

        visible: card.loading
        width: 320
        icon: 0xEFF7
    }
    Column {
        id: body

        visible: card.hasDevice
        width: 320
        spacing: 12

        Item {
            width: parent.width
            height: 88
            clip: true

            // A card may stay open on an idle window: its mesh moves with its times.
            AnimatedMesh {
                width: 320
                height: 64
                ticked: true
                tickTime: card.seconds
            }
            Rectangle {
                x: 12
                y: 88 - height
                width: avatar.width + 8
                height: width
                radius: width / 2
                color: AppTheme.surface

                DeviceAvatar {
                    id: avatar

                    anchors.centerIn: parent
                    size: 24
                    highlighted: true
                    status: card.online ? 2 : 1
                    statusColor: card.statusColor
                    statusLabel: card.statusLabel
                }
            }
        }
        Column {
            x: 12
            width: parent.width - 24
            spacing: 4

            PlainText {
                width: parent.width
                text: card.name
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: AppTheme.titleLarge.family
                font.pixelSize: AppTheme.titleLarge.pixelSize
                font.weight: Font.DemiBold

                HoverHandler {
                    id: nameHover
                }
                ToolTip.visible: nameHover.hovered
                ToolTip.delay: 500
                ToolTip.text: S.deviceName
            }
            PlainText {
                width: parent.width
                wrapMode: Text.Wrap
                text: card.imei + S.commonSplitSymbol + card.model
                color: AppTheme.onSurfaceVariant
                font.family: "monospace"
                font.pixelSize: AppTheme.bodyMedium.pixelSize
            }
        }
        Column {
            x: 12
            width: parent.width - 24
            spacing: 8
            visible: card.hasDeviceData

            MiniMapSlot {
                width: parent.width
                visible: card.canSearchMap
                scope: root.scope
                onSearchRequested: card.openMapSearch()
            }
            Repeater {
                model: card.stats

                delegate: StatCard {
                    width: parent.width
                    onFlipRequested: kind => card.toggle(kind)
                }
            }
        }
    }
}
