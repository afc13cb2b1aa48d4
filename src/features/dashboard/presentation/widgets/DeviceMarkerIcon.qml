import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard

/// A device's map marker: the round status marker with the device glyph, and beside it the
/// device's name as outlined text. Grows with `progress` (0 small, 1 selected).
Item {
    id: root

    /// The device's status as a DeviceStatus value (offline 1, online 2).
    required property int status
    property real progress: 0
    property string name: ""
    property bool showName: true

    readonly property real diameter: 40 + 24 * progress
    readonly property bool nameShown: showName && name.length > 0
    readonly property color fill: DeviceMarkerPalette.fill(status)

    implicitWidth: nameShown ? 168 + 24 * progress : diameter
    implicitHeight: diameter
    width: implicitWidth
    height: implicitHeight

    // The round part's elevation: discs growing by a pixel each, faint, a little below it, so
    // that their overlap darkens towards the middle like a blurred shadow.
    Repeater {
        model: 4

        Rectangle {
            required property int index
            readonly property real grow: 1 + 1.5 * index

            x: head.x - grow
            y: head.y + 2 - grow
            width: root.diameter + 2 * grow
            height: width
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.07)
        }
    }
    Rectangle {
        id: head
        objectName: "markerHead"
        width: root.diameter
        height: root.diameter
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: "white"

        Rectangle {
            anchors.fill: parent
            anchors.margins: 3 + root.progress
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(root.fill.r, root.fill.g, root.fill.b, root.fill.a * 128 / 255) }
                GradientStop { position: 1; color: root.fill }
            }
        }
        SymbolIcon {
            anchors.centerIn: parent
            codePoint: 0xEFF7
            filled: true
            size: 20 + 14 * root.progress
            color: "white"
        }
    }
    BorderedText {
        objectName: "markerName"
        visible: root.nameShown
        anchors.left: head.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        font: DeviceMarkerPalette.nameFont()
        color: DeviceMarkerPalette.text(root.status)
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }
}
