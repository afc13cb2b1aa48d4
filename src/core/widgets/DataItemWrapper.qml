import QtQuick

/// The horizontal inset of a data-table cell: its one child with 8 points left and right.
Item {
    id: root

    default property Item child

    implicitWidth: child ? child.implicitWidth + 16 : 16
    implicitHeight: child ? child.implicitHeight : 0
    onChildChanged: if (child) {
        child.parent = root;
        child.x = 8;
        child.width = Qt.binding(() => root.width - 16);
        child.anchors.verticalCenter = root.verticalCenter;
    }
}
