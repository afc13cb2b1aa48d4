import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// The application's menu: the Basic style's menu in the theme's colours (its default is
/// white), with the item the arrows are on drawn in the secondary container colour.
Menu {
    id: root

    /// Highlights the first item shown, as a menu opened from the keyboard does.
    function highlightFirst(): void {
        for (let index = 0; index < root.count; ++index) {
            const item = root.itemAt(index);
            if (item instanceof MenuItem && item.visible && item.enabled) {
                root.currentIndex = index;
                item.forceActiveFocus(Qt.TabFocusReason);
                return;
            }
        }
    }

    palette.window: AppTheme.surfaceContainerHigh
    palette.windowText: AppTheme.onSurface
    palette.light: AppTheme.secondaryContainer
    palette.midlight: AppTheme.surfaceContainerHighest
    palette.highlight: AppTheme.secondaryContainer
    palette.highlightedText: AppTheme.onSecondaryContainer
    palette.dark: AppTheme.outlineVariant
}
