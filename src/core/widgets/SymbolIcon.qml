import QtQuick
import Tolvex.Core.Theme

/// One glyph of the rounded Material Symbols font, by code point.
Text {
    id: root

    /// Code point of the glyph.
    property int codePoint: 0
    /// Filled instead of outlined.
    property bool filled: false
    /// Size of the glyph box in points.
    property real size: 24

    text: String.fromCodePoint(codePoint)
    textFormat: Text.PlainText
    color: AppTheme.onSurface
    font.family: filled ? AppTheme.symbolsFilledFamily : AppTheme.symbolsFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
