import QtQuick
import Tolvex.Core.Widgets

/// The waiting view of the replay player views: the replay icon over the loader, the loading
/// view's own title and the given text, scaled down to fit within 65 % of the height.
Item {
    id: root

    property string text: ""

    LoadingView {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height * 0.65 / implicitHeight)
        icon: 0xE042
        subtitle: root.text
    }
}
