import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// The coordinates row's map: the enclosing place's shared mini map, borrowed for `scope` and
/// laid into a filled card while this row is shown, with the web map search button at its
/// bottom right; the button alone outside every place.
Item {
    id: root

    /// The device the card shows.
    required property deviceScope scope

    signal searchRequested

    implicitHeight: priv.place ? 128 : 36

    QtObject {
        id: priv

        readonly property DeviceMiniMapPlace place: root.DeviceMiniMapPlace.place
        /// The place the frame was last lent to.
        property DeviceMiniMapPlace lentTo: null

        function lend(): void {
            if (lentTo && (lentTo !== place || !root.visible))
                lentTo.release(frame);
            lentTo = place && root.visible ? place : null;
            if (lentTo)
                lentTo.show(frame, root.scope);
        }
    }
    onScopeChanged: priv.lend()
    onVisibleChanged: priv.lend()
    Component.onCompleted: priv.lend()
    Connections {
        target: priv

        function onPlaceChanged(): void {
            priv.lend();
        }
    }

    Rectangle {
        id: frame

        anchors.fill: parent
        visible: priv.place !== null
        radius: 12
        color: AppTheme.surfaceContainerHigh
        clip: true
    }

    RoundButton {
        id: mapSearch

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: priv.place ? 4 : 0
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
