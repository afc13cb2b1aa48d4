import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// A task's progress: a 6-high bar (moving without a value while nothing is known) and its text.
Item {
    id: root

    required property real value
    required property bool indeterminate
    required property bool failed
    required property string label

    implicitHeight: 20

    TaskProgressBar {
        id: bar

        x: 4
        width: root.width - 4 - 4 - caption.width
        anchors.verticalCenter: parent.verticalCenter
        value: root.value
        indeterminate: root.indeterminate
        fillColor: root.failed ? AppTheme.error : AppTheme.primary
        Accessible.name: root.label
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
