import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// A task's progress: a 6-high bar (moving without a value while nothing is known) and its text.
Item {
    id: root

    required property real value
    required property bool indeterminate
    required property bool failed
    required property string label

    implicitHeight: 20

    ProgressBar {
        id: bar

        x: 4
        width: root.width - 4 - 4 - caption.width
        anchors.verticalCenter: parent.verticalCenter
        from: 0
        to: 1
        value: root.value
        indeterminate: root.indeterminate
        Accessible.name: root.label

        background: Rectangle {
            implicitHeight: 6
            radius: 3
            color: AppTheme.surfaceContainerHighest
        }
        contentItem: Item {
            implicitHeight: 6
            clip: true

            Rectangle {
                visible: !bar.indeterminate
                width: bar.visualPosition * parent.width
                height: parent.height
                radius: 3
                color: root.failed ? AppTheme.error : AppTheme.primary
            }
            Rectangle {
                visible: bar.indeterminate
                width: parent.width * 0.3
                height: parent.height
                radius: 3
                color: AppTheme.primary

                XAnimator on x {
                    running: bar.indeterminate && bar.visible
                    from: -bar.width * 0.3
                    to: bar.width
                    duration: 1200
                    loops: Animation.Infinite
                }
            }
        }
    }
    Text {
        id: caption

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        horizontalAlignment: Text.AlignRight
        text: root.label
        textFormat: Text.PlainText
        font: AppTheme.bodySmall
        color: root.failed ? AppTheme.error : AppTheme.onSurfaceVariant
    }
}
