import QtQuick
import Tolvex.Core.Theme

/// The title and subtitle lines of the loading and empty views.
Column {
    id: root

    required property string title
    property string subtitle: ""
    /// Larger text styles and spacing.
    property bool large: false

    /// Width of the longer line when not wrapped.
    readonly property real naturalWidth: Math.max(titleText.implicitWidth, subtitleText.visible ? subtitleText.implicitWidth : 0)

    spacing: 4

    PlainText {
        id: titleText
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.title
        font: root.large ? AppTheme.headlineSmall : AppTheme.titleSmall
        color: AppTheme.onSurface
    }
    PlainText {
        id: subtitleText
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: root.subtitle.length > 0
        text: root.subtitle
        font: root.large ? AppTheme.bodyLarge : AppTheme.bodySmall
        color: AppTheme.onSurfaceVariant
    }
}
