import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// A slowly moving mesh gradient in the theme's container surfaces, drawn by one shader on its
/// own scene-graph node; its children lie on top. It moves only while visible. Qt Quick's
/// software renderer runs no shaders: there the same gradient is painted on the CPU, and it
/// moves only on its owner's ticks, since each of its frames would repaint all of it.
Item {
    id: root

    default property alias content: contentArea.data
    /// Set, the mesh moves only when its owner moves tickTime (seconds) on, not on every frame:
    /// every frame of a window draws all of it, so a view whose own content changes on a tick
    /// moves the mesh in the same frames, and a window with nothing else moving draws only then.
    property bool ticked: false
    property real tickTime: 0

    QtObject {
        id: priv

        /// The mesh's own time, in seconds.
        property real time: 0
    }
    NumberAnimation {
        target: priv
        property: "time"
        from: 0
        to: 3600
        duration: 3600 * 1000
        loops: Animation.Infinite
        running: root.visible && !root.ticked && mesh.visible
    }

    ShaderEffect {
        id: mesh

        anchors.fill: parent
        visible: root.GraphicsInfo.api !== GraphicsInfo.Software
        property color color0: AppTheme.surfaceContainer
        property color color1: AppTheme.surfaceContainer
        property color color2: AppTheme.surfaceContainerLow
        property color color3: AppTheme.surfaceContainerLow
        property real time: root.ticked ? root.tickTime : priv.time
        property real frequency: 5
        property real amplitude: 30
        property real speed: 2
        property real softness: 0.4
        property size size: Qt.size(width, height)

        fragmentShader: "qrc:/qt/qml/Tolvex/Core/Widgets/shaders/animated_mesh.frag.qsb"
    }
    MeshGradientStill {
        anchors.fill: parent
        visible: !mesh.visible
        color0: mesh.color0
        color1: mesh.color1
        color2: mesh.color2
        color3: mesh.color3
        time: mesh.time
        frequency: mesh.frequency
        amplitude: mesh.amplitude
        speed: mesh.speed
        softness: mesh.softness
    }
    Item {
        id: contentArea
        anchors.fill: parent
    }
}
