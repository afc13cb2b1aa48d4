import QtQuick
import Tolvex.Core.Widgets
import Tolvex.Core.Theme

/// A plain text with a white outline and a drop shadow, readable on any map. The outline keeps
/// the text's line limit and elision, so it never shows more than the text.
Item {
    id: root

    property string text: ""
    property font font: AppTheme.bodyMedium
    property color color: AppTheme.onSurface
    property real strokeWidth: 6
    property color strokeColor: "white"
    property int strokeCap: Qt.RoundCap
    property int strokeJoin: Qt.RoundJoin
    property int maximumLineCount: 0
    property int elide: Text.ElideNone
    property int wrapMode: Text.NoWrap
    property int horizontalAlignment: Text.AlignHCenter

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    TextOutline {
        id: outline
        objectName: "outline"
        x: label.x - margin
        y: label.y - margin
        width: label.width + 2 * margin
        height: label.height + 2 * margin
        text: root.text
        font: root.font
        maximumLineCount: root.maximumLineCount
        elide: root.elide !== Text.ElideNone
        wrap: root.wrapMode !== Text.NoWrap
        horizontalAlignment: root.horizontalAlignment
        strokeWidth: root.strokeWidth
        strokeColor: root.strokeColor
        strokeCap: root.strokeCap
        strokeJoin: root.strokeJoin
    }
    Text {
        id: label
        anchors.fill: parent
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        maximumLineCount: root.maximumLineCount > 0 ? root.maximumLineCount : 2147483647
        elide: root.elide
        wrapMode: root.wrapMode
        horizontalAlignment: root.horizontalAlignment
    }
}
