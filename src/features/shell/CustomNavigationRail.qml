import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// The 72-point rail: the leading view, a hairline, the destinations (scrolling when the rail is
/// too short) and, when given, the trailing view at the foot. Transparent.
Item {
    id: root

    /// Destinations top to bottom, each {codePoint, label}.
    property var items: []
    property int selectedIndex: -1
    property Item leading: null
    property Item trailing: null

    signal selected(int index)

    implicitWidth: 72

    Column {
        id: head

        y: 8
        width: parent.width
        spacing: 8

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.leading ? root.leading.width : 0
            height: root.leading ? root.leading.height : 0
            data: root.leading ? [root.leading] : []
        }
        Rectangle {
            x: 16
            width: parent.width - 32
            height: 0.5
            color: AppTheme.outlineVariant
        }
    }
    ListView {
        id: destinations

        anchors.top: head.bottom
        anchors.topMargin: 8
        anchors.bottom: foot.top
        anchors.bottomMargin: root.trailing ? 8 : 0
        width: parent.width
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.items

        delegate: Item {
            required property int index
            required property var modelData

            width: destinations.width
            height: 40

            NavRailItemButton {
                anchors.horizontalCenter: parent.horizontalCenter
                codePoint: parent.modelData.codePoint
                label: parent.modelData.label
                selected: parent.index === root.selectedIndex
                onClicked: root.selected(parent.index)
            }
        }
    }
    Item {
        id: foot

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.trailing ? root.trailing.width : 0
        height: root.trailing ? root.trailing.height : 0
        data: root.trailing ? [root.trailing] : []
    }
}
