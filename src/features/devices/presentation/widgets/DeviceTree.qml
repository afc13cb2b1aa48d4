import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews

/// The selected customer's devices in the side panel: the search bar, the status filter and the
/// device rows. A refresh (every 30 s for the shadows, or pulled by hand for the records) updates
/// the rows in place, so scroll position, open cards and row state stay. Hidden, it keeps
/// following its holders, so the selection and the shadows' refresh go on.
FocusScope {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.deviceDevices

    DeviceListModel {
        id: list

        source: DeviceListModel.Filtered
    }
    DeviceTreeCursor {
        id: cursor

        list: list
        // Moved by the keys, the current row comes into view.
        onCurrentChanged: {
            if (view.activeFocus && device >= 0)
                view.positionViewAtIndex(device, ListView.Contain);
        }
    }
    Column {
        id: top

        width: parent.width

        DeviceSearchBar {
            width: parent.width
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
            opacity: 0.5
        }
        Flow {
            x: 8
            width: parent.width - 16
            topPadding: 8
            bottomPadding: 8
            spacing: 8

            DeviceStatusPicker {}
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
            opacity: 0.5
        }
    }
    // One list for as long as the tree lives: the waiting, failure and empty views lie over it
    // instead of taking its place, so a refresh or a passing state never builds a new list and
    // the operator's scroll, open rows and pinned cards stay. In those states the list holds no
    // rows, and a pull on it still refreshes.
    ListView {
        id: view

        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: list.devices
        // Rows are built only for the ones in view; one is about 48 high. A tile scrolled out
        // waits to show the next device scrolled in: building a tile costs more than a frame
        // has while flicking.
        cacheBuffer: 480
        reuseItems: true
        boundsBehavior: Flickable.DragOverBounds
        // One Tab stop: the arrows move the current row, which shows its actions; Tab goes on to
        // those actions and then past the tree.
        activeFocusOnTab: true
        keyNavigationEnabled: false
        // The keyboard's row is the cursor's: a current item of the view would take the focus.
        currentIndex: -1
        Accessible.role: Accessible.Tree
        Accessible.name: S.deviceDevices
        Keys.onPressed: event => event.accepted = cursor.press(event.key, event.modifiers)
        header: Item {
            width: view.width
            height: 36
            visible: list.count > 0

            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: S.deviceDevices
                color: AppTheme.onSurfaceVariant
                font: AppTheme.labelLarge
            }
        }
        onDragEnded: pull.dragEnded(contentY - originY)

        PullRefresh {
            id: pull

            onRefreshRequested: list.refresh()
        }
        // Wheel and touchpad turns that push the list down past its top pull it instead of
        // scrolling; every other turn goes on to the list.
        MouseArea {
            parent: view
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel => wheel.accepted = pull.wheel(wheel.pixelDelta, wheel.angleDelta, view.atYBeginning)
        }
        RefreshIndicator {
            objectName: "deviceTreeRefresh"
            parent: view
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            progress: pull.progress
            running: list.refreshing
        }
        ScrollBar.vertical: ScrollBar {}

        delegate: DeviceTreeTile {
            required property int index

            x: 4
            width: ListView.view.width - 8
            currentRow: view.activeFocus && cursor.device === index ? cursor.channel : -2
            onSelectRequested: {
                cursor.setCurrent(index, -1);
                list.select(index);
            }
            onChannelTapped: row => cursor.setCurrent(index, row)
        }
    }
    FadeBox {
        anchors.fill: view
        sourceComponent: list.loading ? loadingView : list.errorText.length > 0 ? failure : list.count === 0 ? empty : null
    }
    Component {
        id: loadingView

        LoadingView {
            icon: 0xEFF7
        }
    }
    Component {
        id: failure

        Item {
            PlainText {
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: list.errorText
                color: AppTheme.error
            }
        }
    }
    Component {
        id: empty

        Item {
            EmptyView {
                anchors.centerIn: parent
                icon: 0xEFF7
                title: S.deviceNoDeviceFound
            }
        }
    }
}
