import QtQuick
import Tolvex.Core.PlayerControls
import Tolvex.Core.Theme

/// The seek bar of a player: the played, buffered and hovered parts of the recording on one
/// track, with a thumb while the pointer is over it. Its model holds every rule.
VideoPlayerControlWrapper {
    id: root

    required property SeekBarModel model

    implicitHeight: 24 + 8
    implicitWidth: 200

    Item {
        id: area

        width: root.width - 24
        height: 24

        readonly property real trackWidth: width

        Rectangle {
            id: track
            anchors.verticalCenter: parent.verticalCenter
            width: area.trackWidth
            height: root.model.hovering ? 6 : 4
            radius: 3
            color: Qt.alpha(AppTheme.onSurface, 51 / 255)
            Behavior on height { NumberAnimation { duration: 150 } }

            Rectangle {
                visible: root.model.hovering
                width: root.model.hoverFraction * track.width
                height: parent.height
                radius: 3
                color: Qt.alpha(AppTheme.primary, 77 / 255)
            }
            Rectangle {
                width: root.model.bufferFraction * track.width
                height: parent.height
                radius: 3
                color: Qt.alpha(AppTheme.onSurface, 102 / 255)
            }
            Rectangle {
                objectName: "playedFill"
                width: root.model.shownFraction * track.width
                height: parent.height
                radius: 3
                color: AppTheme.primary
            }
        }
        Item {
            id: thumb
            property real side: root.model.hovering || root.model.dragging ? 12 : 0
            width: side
            height: side
            x: Math.max(0, Math.min(area.trackWidth - 12, (area.trackWidth - 6) * root.model.shownFraction))
            anchors.verticalCenter: parent.verticalCenter
            Behavior on side { NumberAnimation { duration: 150 } }

            Rectangle {
                y: 2
                width: parent.width
                height: parent.height
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 64 / 255)
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppTheme.primary
            }
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            preventStealing: true

            function fraction(x: real): real {
                return area.trackWidth > 0 ? x / area.trackWidth : 0;
            }

            onEntered: root.model.hover(fraction(mouseX))
            onExited: root.model.exit()
            onPressed: root.model.press()
            onPositionChanged: mouse => {
                if (pressed)
                    root.model.move(fraction(mouse.x));
                else
                    root.model.hover(fraction(mouse.x));
            }
            onReleased: mouse => root.model.release(fraction(mouse.x))
            onCanceled: root.model.cancel()
        }
    }
}
