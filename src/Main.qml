import QtQuick
import Tolvex.Core.Theme

Rectangle {
    color: AppTheme.surface
}
