import QtQuick
import Tolvex.Features.Live
import Tolvex.Core.Localization
import Tolvex.Core.Widgets

/// The cover of a player whose watching time ran out: Cancel watches on without limit, Repeat
/// counts down again; both reopen the player.
Rectangle {
    id: root

    signal repeat()
    signal cancel()

    color: Qt.rgba(0, 0, 0, 0.87)

    // Taps stay on the cover.
    MouseArea {
        anchors.fill: parent
    }
    EmptyView {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height / implicitHeight)
        icon: 0xE426
        title: S.liveWatchingTimeout
        subtitle: S.liveTheWatchingTimerHasExpired
        cancelIcon: 0xE5CD
        cancelLabel: S.commonCancel
        cancelAction: () => root.cancel()
        refreshIcon: 0xE037
        refreshLabel: S.liveRepeat
        refreshAction: () => root.repeat()
    }
}
