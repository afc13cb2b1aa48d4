import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The coordinates row's map: the place's shared mini map laid into a filled card, with the web
/// map search button at its bottom right; the button alone where the place has no mini map.
Item {
    id: root

    /// The place's mini map, or null.
    property Item miniMap: null

    signal searchRequested

    implicitHeight: miniMap ? 128 : 36

    Rectangle {
        id: frame

        anchors.fill: parent
        visible: root.miniMap !== null
        radius: 12
        color: AppTheme.surfaceContainerHigh
        clip: true
    }
    QtObject {
        id: priv

        function dock(): void {
            if (!root.miniMap)
                return;
            root.miniMap.parent = frame;
            root.miniMap.anchors.fill = frame;
        }
    }
    onMiniMapChanged: priv.dock()
    Component.onCompleted: priv.dock()

    RoundButton {
        id: mapSearch

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.miniMap ? 4 : 0
        width: 36
        height: 36
        hoverEnabled: true
        background: Rectangle {
            radius: width / 2
            color: mapSearch.hovered ? AppTheme.surfaceContainerHighest : AppTheme.surfaceContainerHigh
        }
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: S.deviceFindOnGoogleMaps
        Accessible.name: S.deviceFindOnGoogleMaps
        onClicked: root.searchRequested()
        contentItem: SymbolIcon {
            codePoint: 0xE89E
            size: 20
            color: AppTheme.onSurface
        }
    }
}
