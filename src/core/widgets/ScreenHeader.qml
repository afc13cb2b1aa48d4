import QtQuick
import Tolvex.Core.Theme

/// The title row of a section screen: the leading view, the title in the brand font and the
/// actions at the right end; at least 48 points high.
Item {
    id: root

    /// First element of the row (an icon, an avatar or a button).
    property Item leading: null
    property string title: ""
    /// Buttons at the right end; they stack when the row has no room for them side by side.
    default property alias actions: actionBar.children

    implicitHeight: Math.max(48, actionBar.height + 8)
    implicitWidth: 24 + (leading ? leading.implicitWidth + 12 : 0) + titleText.implicitWidth
        + (actions.length > 0 ? 12 + actionBar.rowWidth : 0)

    Item {
        id: leadingSlot
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: root.leading ? root.leading.width : 0
        height: root.leading ? root.leading.height : 0
        data: root.leading ? [root.leading] : []
    }
    Text {
        id: titleText
        anchors.left: root.leading ? leadingSlot.right : parent.left
        anchors.leftMargin: 12
        anchors.right: actionBar.left
        anchors.rightMargin: root.actions.length > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font: CustomStyleExtension.brand(AppTheme.titleMedium)
        color: AppTheme.onSurface
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Grid {
        id: actionBar

        readonly property real rowWidth: {
            let sum = 0;
            for (let i = 0; i < root.actions.length; ++i)
                sum += root.actions[i].implicitWidth;
            return sum + Math.max(0, root.actions.length - 1) * spacing;
        }
        readonly property real room: root.width - 24 - (root.leading ? root.leading.width + 12 : 0) - 12

        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        columns: rowWidth <= room ? Math.max(1, root.actions.length) : 1
        spacing: 8
        horizontalItemAlignment: Grid.AlignHCenter
        verticalItemAlignment: Grid.AlignVCenter
    }
}
