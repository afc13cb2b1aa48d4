import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme

/// Stands in for the navigation shell: one button a section down the left, the current
/// section's view beside them.
Rectangle {
    id: root

    property BranchShell navigationShell: null

    color: AppTheme.surface

    Column {
        id: rail

        width: 72
        topPadding: 8
        spacing: 8

        Repeater {
            model: [S.featureCustomers, S.featureMonitor, S.featureLive, S.featureReplay, S.featureDownloads]

            delegate: Rectangle {
                id: destination

                required property int index
                required property string modelData
                readonly property bool selected: root.navigationShell && root.navigationShell.currentIndex === index

                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 40
                radius: 12
                color: selected ? AppTheme.primaryContainer : "transparent"

                Text {
                    anchors.centerIn: parent
                    width: parent.width - 4
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: destination.modelData
                    color: destination.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
                    font: AppTheme.labelSmall
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.navigationShell.goBranch(destination.index, destination.selected)
                }
            }
        }
    }
    BranchStack {
        anchors.left: rail.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        shell: root.navigationShell
    }
}
