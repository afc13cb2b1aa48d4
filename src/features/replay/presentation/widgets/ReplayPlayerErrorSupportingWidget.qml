import QtQuick
import Tolvex.Core.Widgets

/// A failed replay address request: the players' one failure view with the replay icon, scaled
/// down to fit within 65 % of the height, as the replay card's waiting views are. The two lines
/// come from the failure table that the live player's view uses too.
Item {
    id: root

    property string title: ""
    property string message: ""

    LivePlayerErrorSupportingWidget {
        objectName: "replayFailureView"
        anchors.centerIn: parent
        width: root.width
        height: root.height * 0.65
        icon: 0xE042
        title: root.title
        message: root.message
    }
}
