import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Customers

/// One column: the children of a customer (or the top level) as tiles, while loading three
/// placeholder rows, after a failure the error.
Item {
    id: root

    property alias topLevel: columnModel.topLevel
    property alias customerId: columnModel.customerId
    property alias pathPrefix: columnModel.pathPrefix
    property alias selectedId: columnModel.selectedId

    Accessible.role: Accessible.List

    CustomerColumnModel {
        id: columnModel
    }
    FadeBox {
        anchors.fill: parent
        alignment: Qt.AlignTop | Qt.AlignHCenter
        sourceComponent: columnModel.loading ? placeholders : columnModel.errorText.length > 0 ? failure : tiles
    }
    Component {
        id: placeholders

        Column {
            topPadding: 4
            Repeater {
                model: 3

                Item {
                    width: 256
                    height: 36

                    Rectangle {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        radius: 4
                        color: AppTheme.skeletonBaseColor
                    }
                    Rectangle {
                        x: 44
                        anchors.verticalCenter: parent.verticalCenter
                        width: 140
                        height: 12
                        radius: 6
                        color: AppTheme.skeletonBaseColor
                    }
                    SequentialAnimation on opacity {
                        loops: Animation.Infinite
                        NumberAnimation { from: 1; to: 0.5; duration: AppTheme.skeletonPulseDuration }
                        NumberAnimation { from: 0.5; to: 1; duration: AppTheme.skeletonPulseDuration }
                    }
                }
            }
        }
    }
    Component {
        id: failure

        Item {
            PlainText {
                anchors.centerIn: parent
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: columnModel.errorText
                color: AppTheme.error
                font: AppTheme.bodySmall
            }
        }
    }
    Component {
        id: tiles

        ListView {
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: columnModel.tiles
            topMargin: 4
            bottomMargin: 4

            delegate: CustomerMillerTile {
                required property int index

                x: 4
                width: ListView.view.width - 8
                onTapped: columnModel.choose(index)
            }
        }
    }
}
