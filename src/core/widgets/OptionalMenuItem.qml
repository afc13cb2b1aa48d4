import QtQuick
import QtQuick.Controls.Basic

/// A menu entry offered only while `offered` holds: otherwise it takes no room and the arrows pass
/// it by (a menu's keys skip disabled entries, not hidden ones).
MenuItem {
    id: root

    property bool offered: true

    visible: offered
    enabled: offered
    height: offered ? implicitHeight : 0
}
