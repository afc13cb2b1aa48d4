import QtQuick
import Tolvex.Core.Widgets

/// A layer over the whole overlay scope that catches every tap (nothing below receives it) and
/// asks to close, as Escape does while it is active. It stays for 200 ms after active turns false.
Item {
    id: root

    property bool active: false
    signal closeRequested()

    visible: active || closeDelay.running
    onActiveChanged: if (!active) closeDelay.restart()

    Timer {
        id: closeDelay
        interval: 200
    }
    EscapeCloses {
        active: root.active
        onCloseRequested: root.closeRequested()
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.active
        acceptedButtons: Qt.AllButtons
        onClicked: root.closeRequested()
        onWheel: wheel => wheel.accepted = true
    }
}
