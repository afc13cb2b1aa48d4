import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme

/// A scroll bar that shows for as long as its view overflows, not only while the pointer is
/// over the view or it scrolls, so that what lies beyond the edge is seen to be there.
ScrollBar {
    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    palette.mid: AppTheme.outline
    palette.dark: AppTheme.onSurfaceVariant
}
