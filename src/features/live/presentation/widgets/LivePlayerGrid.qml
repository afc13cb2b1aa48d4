import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// The live grid: a cell per channel chosen for live, in the current layout, the free places as
/// empty cards, and strips along the right and bottom edges that add a column or a row. Cells
/// are keyed by channel, so a cell that moves keeps its player. Without any channel it invites
/// to add one.
Item {
    id: root

    LiveGridModel {
        id: grid
        availableWidth: root.width
        availableHeight: root.height
    }

    FadeBox {
        anchors.fill: parent
        sourceComponent: grid.empty ? invitation : cells
    }

    Component {
        id: invitation

        Flickable {
            contentHeight: Math.max(height, invitationColumn.implicitHeight)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: invitationColumn

                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                EmptyView {
                    width: parent.width
                    icon: 0xE63A
                    title: S.liveGridAplaceForChannels
                    subtitle: S.liveGridClickAdd
                }
                PlainText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: S.liveCustomizeYourExperienceWith
                    color: AppTheme.onSurfaceVariant
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    TonalButton {
                        iconCodePoint: 0xE429
                        text: S.livePreferences
                        onClicked: AppRouter.push("/live-settings")
                    }
                    TonalButton {
                        iconCodePoint: 0xE9B0
                        text: S.liveLayout
                        onClicked: AppRouter.push("/live-grid-layout-settings")
                    }
                }
            }
        }
    }

    Component {
        id: cells

        Item {
            id: area

            readonly property real step: 8

            objectName: "live-grid-cells"

            Repeater {
                model: grid.cells

                delegate: Item {
                    id: place

                    required property string key
                    required property string imei
                    required property int channelId
                    required property int column
                    required property int row
                    required property bool isNew
                    required property int stagger
                    required property bool isPlayer
                    required property string deviceName
                    required property bool leaving
                    required property real placeWidth
                    required property real placeHeight

                    objectName: key
                    visible: !leaving
                    x: area.step + column * (placeWidth + area.step)
                    y: area.step + row * (placeHeight + area.step)
                    width: placeWidth
                    height: placeHeight

                    Behavior on x { SpringAnimation { spring: 4; damping: 0.4; epsilon: 0.25 } }
                    Behavior on y { SpringAnimation { spring: 4; damping: 0.4; epsilon: 0.25 } }

                    Loader {
                        anchors.fill: parent
                        // Built a slice of each frame: a layout that brings dozens of cells at
                        // once never holds the window, and the cells that stay keep drawing.
                        asynchronous: true
                        sourceComponent: place.isPlayer ? playerCell : place.isNew ? newCell : emptyCell
                    }
                    Component {
                        id: playerCell
                        LivePlayerCard {
                            imei: place.imei
                            channelId: place.channelId
                            deviceName: place.deviceName
                        }
                    }
                    Component {
                        id: newCell
                        AnimatePlacement {
                            stagger: place.stagger
                            rowAddition: priv.lastAdditionRow
                        }
                    }
                    Component {
                        id: emptyCell
                        EmptyLivePlayerCard {}
                    }
                }
            }

            QtObject {
                id: priv
                property bool lastAdditionRow: false
            }

            // Add-row strip along the bottom edge.
            Item {
                x: 0
                y: area.step + grid.gridHeight + area.step / 2
                width: area.step + grid.gridWidth + (grid.canAddColumn ? 24 : 0)
                height: addRow.implicitHeight
                visible: grid.canAddRow

                HoverHandler { id: rowHover }
                LiveAddButton {
                    id: addRow
                    anchors.centerIn: parent
                    text: S.liveAddRow
                    shown: rowHover.hovered
                    onClicked: { priv.lastAdditionRow = true; grid.addRow(); }
                }
            }
            // Add-column strip along the right edge, its button turned a quarter clockwise.
            Item {
                x: area.step + grid.gridWidth + area.step / 2
                y: 0
                width: addColumn.implicitHeight
                height: area.step + grid.gridHeight + (grid.canAddRow ? 24 : 0)
                visible: grid.canAddColumn

                HoverHandler { id: columnHover }
                LiveAddButton {
                    id: addColumn
                    anchors.centerIn: parent
                    rotation: 90
                    text: S.liveAddColumn
                    shown: columnHover.hovered
                    onClicked: { priv.lastAdditionRow = false; grid.addColumn(); }
                }
            }
        }
    }
}
