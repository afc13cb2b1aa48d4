import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// The detail card of the device of `scope`: the header with its avatar, the name, IMEI and
/// model, and the stat cards of the last reported data in an area that scrolls when the card is
/// given less height than it needs. Its coordinates card shows the mini map of the enclosing
/// DeviceMiniMapPlace.
Item {
    id: root

    required property deviceScope scope

    implicitWidth: 320
    implicitHeight: !card.hasDevice ? (card.loading ? loadingView.implicitHeight : 0)
        : (card.hasDeviceData ? stats.y + statColumn.implicitHeight : top.height) + 12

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
        id: top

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
                    // Pressing it does nothing: it tells whether the device is online.
                    Accessible.name: card.statusLabel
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
                font: CustomStyleExtension.brand(Qt.font({
                    family: AppTheme.titleLarge.family,
                    pixelSize: AppTheme.titleLarge.pixelSize,
                    weight: Font.DemiBold
                }))

                HoverHandler {
                    id: nameHover
                }
                ToolTip.visible: nameHover.hovered
                ToolTip.delay: 500
                ToolTip.text: S.deviceName
            }
            Flow {
                width: parent.width

                Repeater {
                    model: [
                        { text: card.imei, tip: S.commonImei },
                        { text: S.commonSplitSymbol, tip: "" },
                        { text: card.model, tip: S.commonModel }
                    ]

                    delegate: PlainText {
                        id: part

                        required property var modelData

                        width: Math.min(implicitWidth, parent.width)
                        wrapMode: Text.Wrap
                        text: modelData.text
                        color: AppTheme.onSurfaceVariant
                        font: CustomStyleExtension.code(AppTheme.bodyMedium)

                        HoverHandler {
                            id: partHover

                            enabled: part.modelData.tip.length > 0
                        }
                        ToolTip.visible: partHover.hovered
                        ToolTip.delay: 500
                        ToolTip.text: modelData.tip
                    }
                }
            }
        }
    }
    Flickable {
        id: stats

        objectName: "deviceCardStats"
        x: 12
        y: top.height + 8
        width: parent.width - 24
        height: Math.max(0, root.height - y - 12)
        visible: card.hasDevice && card.hasDeviceData
        clip: true
        contentWidth: width
        contentHeight: statColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            parent: stats.parent
            x: stats.x + stats.width + 2
            y: stats.y
            height: stats.height
        }

        Column {
            id: statColumn

            width: stats.width
            spacing: 8

            Repeater {
                model: card.stats

                delegate: Loader {
                    id: stat

                    required property string kind
                    required property string view
                    required property int glyph
                    required property string title
                    required property string value
                    required property string unit
                    required property string trailing
                    required property string time
                    required property double latitude
                    required property double longitude
                    required property int course

                    width: statColumn.width
                    sourceComponent: view === "time" ? timeCard
                        : view === "coordinates" ? coordinatesCard
                        : view === "direction" ? directionCard : plainCard

                    Component {
                        id: plainCard

                        StatCard {
                            glyph: stat.glyph
                            title: stat.title
                            value: stat.value
                            unit: stat.unit
                            trailing: stat.trailing
                            valueLines: stat.kind === "address" ? 3 : 1
                        }
                    }
                    Component {
                        id: timeCard

                        StatTimeCard {
                            glyph: stat.glyph
                            title: stat.title
                            time: stat.time
                        }
                    }
                    Component {
                        id: directionCard

                        StatDirectionCard {
                            glyph: stat.glyph
                            title: stat.title
                            course: stat.course
                        }
                    }
                    Component {
                        id: coordinatesCard

                        StatCoordinatesCard {
                            scope: root.scope
                            showsMap: card.hasImei
                            glyph: stat.glyph
                            title: stat.title
                            latitude: stat.latitude
                            longitude: stat.longitude
                            trailing: stat.trailing
                        }
                    }
                }
            }
        }
    }
}
