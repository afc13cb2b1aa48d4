import QtQuick
import Tolvex.Core.Widgets

/// The failure view of a player: an empty state with the failure's two lines, centred and
/// scaled down to fit the player's area. The owner turns the failure into the lines.
Item {
    id: root

    property int icon: 0xE000
    property string title: ""
    property string message: ""

    EmptyView {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height / implicitHeight)
        icon: root.icon
        title: root.title.length > 0 ? root.title : undefined
        subtitle: root.message
    }
}
