import QtQuick
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// The position of the device card: above, while the device has an IMEI, its mini map with the
/// web map search button; below, the position in the sexagesimal or the decimal form, which a
/// tap flips for this card alone.
Column {
    id: root

    required property deviceScope scope
    /// The device has an IMEI: the mini map is shown.
    required property bool showsMap
    required property int glyph
    required property string title
    required property double latitude
    required property double longitude
    /// The location type's label.
    required property string trailing

    spacing: 8

    StatCoordinatesCardModel {
        id: coordinates

        latitude: root.latitude
        longitude: root.longitude
    }
    MiniMapSlot {
        width: parent.width
        visible: root.showsMap
        scope: root.scope
        onSearchRequested: coordinates.openMapSearch()
    }
    StatCard {
        width: parent.width
        glyph: root.glyph
        title: root.title
        value: coordinates.value
        trailing: root.trailing
        toggles: true
        toolTip: coordinates.toolTip
        onClicked: coordinates.toggle()
    }
}
