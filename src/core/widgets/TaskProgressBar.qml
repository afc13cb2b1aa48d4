import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// A task's bar, 6 high: filled from the track's start as far as the task is, or, while nothing
/// is known (indeterminate), a bar of three tenths of the track sweeping across it.
ProgressBar {
    id: bar

    property color fillColor: AppTheme.primary

    from: 0
    to: 1
    background: Rectangle {
        implicitHeight: 6
        radius: 3
        color: AppTheme.surfaceContainerHighest
    }
    contentItem: Item {
        implicitHeight: 6
        clip: true

        Rectangle {
            // How far the sweep is across the track, from just before its start to its end: a
            // fraction, so that it crosses the track's whole width also when the track is laid out
            // after the sweep started; a bar that stops sweeping starts at the left again rather
            // than where the sweep last was.
            property real sweep

            x: bar.indeterminate ? (sweep * 1.3 - 0.3) * parent.width : 0
            width: bar.indeterminate ? parent.width * 0.3 : parent.width * bar.visualPosition
            height: parent.height
            radius: 3
            color: bar.fillColor

            NumberAnimation on sweep {
                running: bar.indeterminate && bar.visible
                loops: Animation.Infinite
                from: 0
                to: 1
                duration: 1200
            }
        }
    }
}
