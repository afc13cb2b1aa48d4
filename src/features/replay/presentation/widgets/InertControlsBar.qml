import QtQuick
import Tolvex.Core.PlayerControls

/// The control bar of a card that plays nothing yet: its buttons show what is to come and do
/// nothing; it has no player, so neither seek bar nor time text. It lies along the bottom of its
/// parent with 8-pixel margins.
VideoPlayerControls {
    objectName: "inertControls"
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 8
    showPlayButton: true
}
