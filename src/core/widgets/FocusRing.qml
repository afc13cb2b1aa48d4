import QtQuick
import Tolvex.Core.Theme

/// The outline that shows which control the keyboard is on: drawn around its parent, in the
/// parent's corner radius, while shown is true (a control's visualFocus: focus that Tab gave).
Rectangle {
    id: root

    required property bool shown
    /// The corner radius of the outlined shape.
    property real outlineRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: outlineRadius > 0 ? outlineRadius + 3 : 0
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: AppTheme.primary
}
