import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme

/// The pull-to-refresh mark at the top of a list: an arc 2.5 px wide that grows with the pull
/// and spins while the list's rows are fetched again.
Item {
    id: root

    /// 0 to 1: how far the list is pulled.
    property real progress: 0
    /// The refresh runs: the full mark spins.
    property bool running: false

    implicitWidth: 32
    implicitHeight: 32
    visible: running || progress > 0
    Accessible.role: Accessible.Indicator
    Accessible.name: S.commonRefresh

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.surfaceContainerHighest
    }
    Canvas {
        id: arc

        readonly property real sweep: root.running ? 0.75 : 0.75 * root.progress
        readonly property color stroke: AppTheme.primary

        anchors.fill: parent
        anchors.margins: 7
        onSweepChanged: requestPaint()
        onStrokeChanged: requestPaint()
        onPaint: {
            const g = getContext("2d");
            g.reset();
            g.lineWidth = 2.5;
            g.lineCap = "round";
            g.strokeStyle = stroke;
            g.beginPath();
            g.arc(width / 2, height / 2, width / 2 - 1.25, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * sweep);
            g.stroke();
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.running && root.visible
        }
    }
}
