import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The heading of a settings page: a title and, when given, a line under it.
Column {
    id: root

    property string title
    property string subtitle

    spacing: 4

    PlainText {
        width: parent.width
        text: root.title
        font: CustomStyleExtension.brand(AppTheme.headlineSmall)
        Accessible.role: Accessible.Heading
    }
    PlainText {
        width: parent.width
        visible: root.subtitle.length > 0
        wrapMode: Text.Wrap
        text: root.subtitle
        color: AppTheme.onSurfaceVariant
    }
}
