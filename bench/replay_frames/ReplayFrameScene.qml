import QtQuick
import Tolvex.Core.Media
import Tolvex.Core.PlayerControls

/// The replay card as the frame benchmark draws it: the picture fitted at 16:9 on black and the
/// control bar over its foot, shown or faded out as the card's host does it.
Rectangle {
    id: root

    required property SeekablePlayer player
    required property VideoSource source
    property bool barShown: true

    color: "black"

    VideoView {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 16 / 9)
        height: width * 9 / 16
        source: root.source
    }

    VideoPlayerControls {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        opacity: root.barShown ? 1 : 0
        enabled: root.barShown
        isPlaying: true
        player: root.player
        showPlayButton: true
        showSeekBar: true
    }
}
