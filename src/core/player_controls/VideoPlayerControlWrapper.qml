import QtQuick
import Tolvex.Core.Theme

/// The translucent fill under a control of the bar: its child inset 4 on all sides over a
/// stadium, or a circle for a lone icon button, so that the control reads on any picture.
Item {
    id: root

    /// A circle rather than a stadium.
    property bool circle: false
    default property alias content: holder.data

    implicitWidth: circle ? Math.max(holder.childrenRect.width, holder.childrenRect.height) + 8
                          : holder.childrenRect.width + 8
    implicitHeight: holder.childrenRect.height + 8

    StadiumFill {
        anchors.fill: parent
        color: Qt.alpha(AppTheme.surfaceContainerLowest, 128 / 255)
    }

    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
