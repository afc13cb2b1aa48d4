import QtQuick
import QtQuick.Window

/// A stadium of one colour filling the item (a circle when square), as a Rectangle with a
/// radius of half its height draws it. The bar lies over every frame of the video: drawn by a
/// shader on the item's one quad, it costs a software renderer a fraction of the thin strips a
/// rounded Rectangle is cut into.
ShaderEffect {
    property color color

    readonly property size size: Qt.size(width, height)
    readonly property real pixelRatio: Screen.devicePixelRatio

    fragmentShader: "qrc:/qt/qml/Tolvex/Core/PlayerControls/shaders/stadium.frag.qsb"
}
