import QtQuick
import Tolvex.Core.Theme

/// A device's live channels against all its channels, in two cells of equal width.
Rectangle {
    id: root

    /// The live count as the model pads it ("03").
    required property string liveText
    required property string totalText

    readonly property real cellWidth: Math.max(live.implicitWidth, total.implicitWidth) + 12

    implicitWidth: 2 * cellWidth + 2
    implicitHeight: 22
    radius: 6
    color: "transparent"
    border.width: 1
    border.color: AppTheme.outlineVariant
    clip: true
    Accessible.role: Accessible.StaticText
    Accessible.name: liveText + " / " + totalText

    Row {
        x: 1
        y: 1

        Rectangle {
            width: root.cellWidth
            height: root.height - 2
            color: AppTheme.surfaceContainerLowest

            Text {
                id: live

                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.liveText
                color: AppTheme.onSurfaceVariant
                // Qt 6.4 sets no font features: figures of equal width come from the code face.
                font: CustomStyleExtension.code(AppTheme.labelSmall)
            }
        }
        Rectangle {
            width: root.cellWidth
            height: root.height - 2
            color: AppTheme.surfaceContainerHighest

            Text {
                id: total

                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.totalText
                color: AppTheme.onSurfaceVariant
                // Qt 6.4 sets no font features: figures of equal width come from the code face.
                font: CustomStyleExtension.code(AppTheme.labelSmall)
            }
        }
    }
}
