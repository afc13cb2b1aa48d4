import QtQuick
import Tolvex.Core.Media
import Tolvex.Features.Replay

/// The picture of a replay player: fitted inside the area without cropping, centred, at 16:9,
/// on black, with no controls of its own. While it is shown it keeps the display awake as long
/// as the player plays, and pauses the player when the application goes to the background.
Rectangle {
    id: root

    required property ReplayVideoController controller
    /// The picture itself, for an overlay that draws over it.
    readonly property alias picture: picture

    // The letterbox around a picture is black whatever the theme: it belongs to the video.
    color: "black"

    VideoView {
        id: picture
        objectName: "replayPicture"
        anchors.centerIn: parent
        width: Math.min(root.width, root.height * 16 / 9)
        height: width * 9 / 16
        source: root.controller ? root.controller.videoSource : null
    }

    ReplayPlaybackKeeper {
        objectName: "playbackKeeper"
        player: root.controller ? root.controller.player : null
        window: root.Window.window
    }
}
