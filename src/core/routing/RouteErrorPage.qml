import QtQuick
import Tolvex.Core.Theme

/// The router's error page: why the location could not be opened (no route, redirect loop or
/// too many redirects).
Rectangle {
    id: root

    property var routeState: ({})

    color: AppTheme.surface

    Text {
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.routeState.errorText ?? ""
        color: AppTheme.error
        font: AppTheme.bodyLarge
    }
}
