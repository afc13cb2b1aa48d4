import QtQuick
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// A free place of the live grid.
Rectangle {
    radius: 12
    color: AppTheme.surfaceContainer
    border.width: 1
    border.color: AppTheme.outlineVariant

    SymbolIcon {
        anchors.centerIn: parent
        codePoint: 0xE63A
        size: Math.min(parent.height * 0.3, 48)
        color: AppTheme.outlineVariant
    }
}
