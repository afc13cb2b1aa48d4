import QtQuick
import Tolvex.Core.Theme

/// A slowly moving mesh gradient in the theme's container surfaces, drawn by one shader on its
/// own scene-graph node; its children lie on top. It moves only while visible.
Item {
    id: root

    default property alias content: contentArea.data

    ShaderEffect {
        id: mesh

        anchors.fill: parent
        property color color0: AppTheme.surfaceContainer
        property color color1: AppTheme.surfaceContainer
        property color color2: AppTheme.surfaceContainerLow
        property color color3: AppTheme.surfaceContainerLow
        // Driven by the animation below from 0.
        property real time
        property real frequency: 5
        property real amplitude: 30
        property real speed: 2
        property real softness: 0.4
        property size size: Qt.size(width, height)

        fragmentShader: "qrc:/qt/qml/Tolvex/Core/Widgets/shaders/animated_mesh.frag.qsb"

        NumberAnimation on time {
            from: 0
            to: 3600
            duration: 3600 * 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
    Item {
        id: contentArea
        anchors.fill: parent
    }
}
