import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A free place of the live grid: an invitation to add channels, half faded, scaled down to fit.
Rectangle {
    id: root

    radius: 12
    color: AppTheme.surfaceContainerLowest
    border.width: 1
    border.color: AppTheme.outlineVariant
    clip: true

    EmptyView {
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        scale: Math.min(1, root.width / implicitWidth, root.height / implicitHeight)
        opacity: 0.5
        icon: 0xE05C
        title: S.liveAddMoreChannels
        subtitle: S.liveClickAddToLiveToWatchStream
    }
}
