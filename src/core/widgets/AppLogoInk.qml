import QtQuick
import Tolvex.Core.Theme

/// The application logo as a tap surface, in the size its parent gives it; assistive technology
/// presses it as a button named name.
Item {
    id: root

    /// What a tap does, for assistive technology.
    property string name

    signal tapped()

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: root.tapped()

    Image {
        anchors.fill: parent
        source: "qrc:/assets/images/app_logo_128.png"
        sourceSize.width: 128
        sourceSize.height: 128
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
