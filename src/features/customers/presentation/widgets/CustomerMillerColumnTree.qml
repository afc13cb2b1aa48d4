import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Features.Customers

/// The columns side by side, scrolling horizontally; a longer or shorter path brings the newest
/// column into view.
ListView {
    id: root

    required property CustomerColumnsModel columnsModel

    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    model: columnsModel.columns
    ScrollBar.horizontal: ScrollBar {
        policy: ScrollBar.AlwaysOn
    }

    delegate: Row {
        id: column

        required property int level
        required property string customerId
        required property var pathPrefix
        required property string selectedId

        height: ListView.view.height

        CustomerMillerColumn {
            width: 256
            height: parent.height
            topLevel: column.level === 0
            customerId: column.customerId
            pathPrefix: column.pathPrefix
            selectedId: column.selectedId
        }
        Rectangle {
            width: 1
            height: parent.height
            color: AppTheme.outlineVariant
            opacity: 0.5
        }
    }

    Connections {
        target: root.columnsModel

        function onPathLengthChanged() {
            scrollSoon.restart();
        }
    }
    // After the next frame, when the new column has its width.
    Timer {
        id: scrollSoon

        interval: 16
        onTriggered: priv.scrollToEnd()
    }
    NumberAnimation {
        id: scrollAnimation

        target: root
        property: "contentX"
        duration: 300
        easing.type: Easing.OutCubic
    }
    QtObject {
        id: priv

        function scrollToEnd() {
            const end = Math.max(root.originX, root.originX + root.contentWidth - root.width);
            scrollAnimation.stop();
            scrollAnimation.to = end;
            scrollAnimation.start();
        }
    }
}
