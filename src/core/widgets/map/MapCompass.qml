import QtQuick
import Tolvex.Core.Map
import Tolvex.Core.Theme

/// The round compass of a map: it turns with the map, and a tap turns the map back to north.
Item {
    id: root

    /// The controller of the enclosing map.
    required property MapController controller
    property real rotationOffset: 0
    property real padding: 8
    property int duration: 1000
    property color northColor: "#D32F2F"
    property color southColor: "#E0E0E0"

    anchors.top: parent ? parent.top : undefined
    anchors.right: parent ? parent.right : undefined
    width: 48 + 2 * padding
    height: 48 + 2 * padding

    MapCompassModel {
        id: model
        controller: root.controller
        rotationOffset: root.rotationOffset
        duration: root.duration
    }

    CompassPainter {
        objectName: "compassFace"
        anchors.centerIn: parent
        // 8 around the 48 face for the shadow's blur.
        width: 64
        height: 64
        rotation: model.faceRotation
        faceColor: AppTheme.surfaceContainerHighest
        northColor: root.northColor
        southColor: root.southColor
        hubColor: AppTheme.secondaryContainer
    }

    TapHandler {
        onTapped: model.resetToNorth()
    }
}
