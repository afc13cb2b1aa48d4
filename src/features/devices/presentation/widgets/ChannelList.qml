import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// The channel rows of an expanded device. It exists only while the device is expanded, so only
/// then are the device's channels asked for. It sizes itself to its rows; the tree scrolls.
Item {
    id: root

    required property deviceScope scope
    /// The channel row the keyboard is on, or another number for none.
    property int currentRow: -2

    /// The channel row row became the keyboard's current one.
    signal rowShown(Item row)
    /// The channel row at row was tapped.
    signal rowTapped(int row)

    implicitHeight: Math.max(44, box.current ? box.current.implicitHeight : 44)

    ChannelListModel {
        id: list

        imei: root.scope.imei
    }
    FadeBox {
        id: box

        anchors.fill: parent
        alignment: Qt.AlignTop | Qt.AlignHCenter
        sourceComponent: list.loading ? skeleton : list.failed ? failure : list.count === 0 ? empty : channelRows
    }
    Component {
        id: skeleton

        Row {
            // A positioner's implicit height is its own: the 32-high skeleton padded to 44.
            topPadding: 6
            bottomPadding: 6
            leftPadding: 8
            spacing: 12

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 16
                color: AppTheme.surfaceContainerHighest
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 96
                height: 12
                radius: 6
                color: AppTheme.surfaceContainerHighest
            }
        }
    }
    Component {
        id: failure

        Item {
            implicitHeight: 44

            PlainText {
                anchors.centerIn: parent
                text: S.commonSomethingWentWrong
                color: AppTheme.error
            }
        }
    }
    Component {
        id: empty

        Item {
            implicitHeight: 44

            PlainText {
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: S.liveChannelNotFound
                maximumLineCount: 1
                elide: Text.ElideRight
                font: AppTheme.titleSmall
            }
        }
    }
    Component {
        id: channelRows

        Column {

            Repeater {
                model: list.channels

                delegate: ChannelItem {
                    id: channelRow

                    required property int index

                    width: root.width
                    scope: root.scope
                    current: index === root.currentRow
                    onCurrentChanged: if (current) root.rowShown(channelRow)
                    Component.onCompleted: if (current) root.rowShown(channelRow)
                    onTapped: root.rowTapped(index)
                }
            }
        }
    }
}
