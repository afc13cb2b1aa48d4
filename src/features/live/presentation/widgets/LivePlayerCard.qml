import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A live grid cell: the channel's picture (after its waiting stages) with the channel and
/// device chips, the watching timer, the refresh button and, while hovered, the action bar.
Item {
    id: root

    required property string imei
    required property int channelId
    /// The device's name, or its IMEI while its record has none.
    required property string deviceName
    /// The pointer is over the cell or its action bar. Kept as two flags: moving onto the bar, the
    /// bar's entry comes before the cell's exit, and one flag would end cleared.
    readonly property bool hovered: priv.overCard || priv.overBar

    QtObject {
        id: priv

        property bool overCard: false
        property bool overBar: false
    }

    LiveCellModel {
        id: cellModel
        imei: root.imei
        channelId: root.channelId
    }

    PlainText {
        anchors.centerIn: parent
        visible: !cellModel.channelFound
        text: S.liveChannelNotFound
    }

    // Only a channel that is there is fetched and played: behind "Channel not found" nothing runs.
    // Built a slice of each frame, as the cell itself: the channels of a device's cells are found
    // in one turn, and building all their cards in it would hold the window.
    Loader {
        anchors.fill: parent
        asynchronous: true
        active: cellModel.channelFound
        sourceComponent: Item {
            CellChipLayout {
                id: chips
                cardWidth: card.width
                cardHeight: card.height
                timerWidth: timerChip.visible ? timerChip.width : 0
                channelWidth: channelChip.width
            }

            // Followed, not read once: the full-screen action comes on when the player does.
            LivePlayerHolderModel {
                id: holder
                imei: root.imei
                channelId: root.channelId
            }

            Modal {
                id: popover

                anchors.centerIn: parent
                anchor: ModalAnchor.BottomCross
                hovered: root.hovered
                padding: 8
                onEntered: priv.overBar = true
                onExited: priv.overBar = false
                content: LivePlayerActionBar {
                    cell: cellModel
                    hasPlayer: holder.hasPlayer
                }

                Rectangle {
                    id: card

                    objectName: "live-card"
                    width: Math.min(root.width, root.height * 16 / 9)
                    height: width * 9 / 16
                    radius: 12
                    clip: true
                    color: "black"
                    border.width: cellModel.selected ? 2 : 0
                    border.color: AppTheme.outlineVariant
                    Accessible.role: Accessible.Graphic
                    Accessible.name: root.deviceName + S.commonSplitSymbol + cellModel.channelName

                    LivePlayerPermissionWrapper {
                        id: permission
                        anchors.fill: parent
                        imei: root.imei
                        channelId: root.channelId
                        topInset: chips.topInset
                        bottomInset: chips.bottomInset
                        child: Component {
                            LivePlayerLoadingWrapper {
                                imei: root.imei
                                channelId: root.channelId
                                topInset: chips.topInset
                                bottomInset: chips.bottomInset
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: priv.overCard = true
                        onExited: priv.overCard = false
                        onClicked: cellModel.select()
                    }
                    LiveIconButton {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 8
                        size: 32
                        codePoint: 0xE5D5
                        tooltip: S.liveRefresh
                        opacity: root.hovered ? 1 : 0
                        visible: opacity > 0
                        onClicked: cellModel.refresh()
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                    }
                    // Made when the watching time runs out: a grid of cells would hold it hidden in each.
                    Loader {
                        anchors.fill: parent
                        active: cellModel.expired
                        sourceComponent: LivePlayerTimeoutOverlay {
                            onRepeat: cellModel.repeat()
                            onCancel: cellModel.unlimit()
                        }
                    }
                    LiveChip {
                        id: channelChip
                        // Placed rather than anchored: swapping a top anchor for a bottom one
                        // holds both for a moment, which stretches the chip to the card's height.
                        x: parent.width - width - chips.chipMargin
                        y: chips.compact ? parent.height - height - chips.chipMargin : chips.chipMargin
                        compact: chips.compact
                        maximumWidth: chips.channelMaximumWidth
                        visible: chips.channelShown
                        text: cellModel.channelName
                        tooltip: S.liveChannel
                    }
                    Row {
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        anchors.margins: chips.chipMargin
                        spacing: 4

                        LiveChip {
                            compact: chips.compact
                            maximumWidth: chips.deviceMaximumWidth
                            visible: chips.deviceShown
                            text: root.deviceName
                            tooltip: S.deviceName
                        }
                        LiveChip {
                            id: timerChip
                            compact: chips.compact
                            maximumWidth: chips.timerMaximumWidth
                            visible: cellModel.timerLimited
                            // A small cell shows the time alone; the colour still tells when it ran out.
                            codePoint: chips.compact ? 0 : cellModel.expired ? 0xE426 : 0xE425
                            text: cellModel.timerText
                            tooltip: S.liveTimer
                            tabular: true
                            foreground: cellModel.expired ? AppTheme.error : AppTheme.onSurface
                        }
                    }
                }
            }
        }
    }
}
