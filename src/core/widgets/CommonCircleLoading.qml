import QtQuick
import Tolvex.Core.Widgets
import Tolvex.Core.Theme

/// The star loader: a rounded star that turns once every 3 s while its point count breathes
/// between 3 and 9 once a second. It fills the space it is given.
Item {
    id: root

    /// Fill colour of the star.
    property color color: AppTheme.primary

    StarShape {
        id: star

        anchors.fill: parent
        color: root.color
        innerRadiusRatio: 0.8
        pointRounding: 0.5
        valleyRounding: 0.1
        squash: 0.5

        SequentialAnimation on points {
            loops: Animation.Infinite
            running: root.visible
            NumberAnimation { from: 3; to: 9; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
            NumberAnimation { from: 9; to: 3; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }

        // Turning is a transform on the scene graph: the star's texture is not repainted for it.
        // It turns on the UI thread, with the breathing: an animator would keep the software
        // render loop's thread drawing on its own, and every change the UI thread hands it,
        // the next screen's first frame among them, would wait for those drawings.
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 3000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
