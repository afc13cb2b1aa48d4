import QtQuick
import QtQuick.Window

/// A stadium of one colour filling the item (a circle when square), as a Rectangle with a
/// radius of half its height draws it. The bar lies over every frame of the video. On OpenGL a
/// shader draws it on the item's one quad: a software rasteriser spends far longer on the thin
/// strips a rounded Rectangle is cut into. Qt Quick's software renderer runs no shaders, and
/// paints a rounded Rectangle from corners it keeps.
Item {
    id: root

    property color color

    ShaderEffect {
        id: shader

        anchors.fill: parent
        visible: root.GraphicsInfo.api !== GraphicsInfo.Software
        property color color: root.color
        readonly property size size: Qt.size(width, height)
        readonly property real pixelRatio: Screen.devicePixelRatio

        fragmentShader: "qrc:/qt/qml/Tolvex/Core/PlayerControls/shaders/stadium.frag.qsb"
    }
    Rectangle {
        anchors.fill: parent
        visible: !shader.visible
        radius: Math.min(width, height) / 2
        color: root.color
    }
}
