import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// A dialog's action button: filled in the primary colour for the main action, outlined otherwise.
Button {
    id: root

    /// The main action of its row.
    property bool filled: false

    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 40
    font: AppTheme.labelLarge
    Accessible.name: text

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.filled ? AppTheme.onPrimary : AppTheme.primary
        opacity: root.enabled ? 1 : 0.38
    }

    background: Rectangle {
        radius: height / 2
        color: root.filled ? (root.enabled ? AppTheme.primary : AppTheme.surfaceContainerHighest) : "transparent"
        border.width: root.filled ? 0 : 1
        border.color: root.enabled ? AppTheme.outline : AppTheme.outlineVariant
        opacity: root.down ? 0.8 : 1
    }
}
