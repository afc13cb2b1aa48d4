import QtQuick
import Tolvex.Core.Theme

/// The application logo as a tap surface, in the size its parent gives it.
Item {
    id: root

    signal tapped()

    Image {
        anchors.fill: parent
        source: "qrc:/assets/images/play_store_512.png"
        sourceSize: Qt.size(128, 128)
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: AppTheme.withAlpha(AppTheme.primaryContainer, 64)
        opacity: tapArea.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
