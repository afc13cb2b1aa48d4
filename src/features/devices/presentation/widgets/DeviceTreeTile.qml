import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// One device of the tree: its row and, while its channel list is open, the channel rows under
/// it. Only an open tile builds its channel list, so only then are the device's channels asked
/// for. Whether it is open is kept by IMEI outside the tile, so it survives scrolling and refresh.
Item {
    id: root

    required property deviceScope scope
    required property string name
    required property string imei
    required property bool hasImei
    required property bool expandable
    required property bool online
    required property bool selected
    required property color statusColor
    required property string statusLabel
    /// The row the keyboard is on: -1 for the device row, a channel's row, or -2 for none.
    property int currentRow: -2

    /// The row was tapped or its avatar pressed: select the device.
    signal selectRequested
    /// The channel row at row was tapped.
    signal channelTapped(int row)

    /// Scrolls the tree so that item, a row of the tile, is in view (after the tree has brought
    /// the tile itself into view).
    function reveal(item: Item): void {
        revealLater.row = item;
        revealLater.restart();
    }

    implicitHeight: panels.implicitHeight
    // A tile waiting in the pool is only culled: hidden, it no longer reaches screen readers with
    // the device it showed last, which after a customer switch belongs to another customer.
    visible: !pool.waiting

    QtObject {
        id: pool

        /// The tile waits in the list's pool to show another device.
        property bool waiting: false
    }
    ListView.onPooled: pool.waiting = true
    ListView.onReused: pool.waiting = false

    /// Only a device that can open watches its expansion; rows of other devices watch nothing.
    Loader {
        id: expansionLoader

        active: root.expandable
        sourceComponent: DeviceExpansionModel {
            imei: root.scope.imei
        }
    }
    Timer {
        id: revealLater

        property Item row: null

        interval: 0
        onTriggered: priv.reveal(row)
    }
    QtObject {
        id: priv

        // The loader's item is a QObject to qmllint; it is the DeviceExpansionModel or null.
        readonly property var expansion: expansionLoader.item
        readonly property bool expanded: expansion !== null && expansion.expanded

        function reveal(item: Item): void {
            const view = root.ListView.view;
            if (!view || !item)
                return;
            const top = item.mapToItem(view.contentItem, 0, 0).y;
            if (top < view.contentY)
                view.contentY = top;
            else if (top + item.height > view.contentY + view.height)
                view.contentY = top + item.height - view.height;
        }
        /// The panel list's expand control.
        function setOpen(index: int, open: bool): void {
            if (expansion)
                expansion.setOpen(open);
        }
    }
    CustomExpansionPanelList {
        id: panels

        width: root.width
        expansionCallback: root.expandable ? priv.setOpen : null
        expandIconColor: AppTheme.onSurfaceVariant
        expandedHint: S.deviceHideChannels
        collapsedHint: S.deviceShowChannels
        panels: [
            CustomExpansionPanel {
                isExpanded: priv.expanded
                headerBuilder: Component {
                    DeviceItem {
                        inUse: !pool.waiting
                        scope: root.scope
                        name: root.name
                        imei: root.imei
                        hasImei: root.hasImei
                        online: root.online
                        selected: root.selected
                        statusColor: root.statusColor
                        statusLabel: root.statusLabel
                        current: root.currentRow === -1
                        onTapped: {
                            if (priv.expansion)
                                priv.expansion.expand();
                            root.selectRequested();
                        }
                        onAvatarPressed: root.selectRequested()
                    }
                }
                body: Component {
                    Loader {
                        active: priv.expanded
                        sourceComponent: Item {
                            implicitHeight: channels.implicitHeight

                            ChannelList {
                                id: channels

                                x: 40
                                width: parent.width - 40
                                scope: root.scope
                                currentRow: root.currentRow
                                onRowShown: row => root.reveal(row)
                                onRowTapped: row => root.channelTapped(row)
                            }
                        }
                    }
                }
            }
        ]
    }
}
