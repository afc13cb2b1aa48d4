import QtQuick
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// The waiting view of every live player view: the live icon over the loader with an optional
/// title (the loading view's own default without) and message, scaled down to fit.
Item {
    id: root

    property var title: undefined
    property string message: ""

    LoadingView {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height / implicitHeight)
        icon: 0xE63A
        title: root.title
        subtitle: root.message
    }
}
