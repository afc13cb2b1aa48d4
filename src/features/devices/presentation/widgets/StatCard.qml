import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One stat of the device card: icon and title, the trailing text and, for a card that flips its
/// form, the two-way arrows; below, the value and its unit. The time, coordinates and direction
/// cards are made of it.
AbstractButton {
    id: root

    property int glyph
    property string title
    property string value
    property string unit
    property string trailing
    property int iconRotation
    /// A tap flips the card's form; toolTip says into what.
    property bool toggles
    property string toolTip
    /// Lines the value may take (an address may be long).
    property int valueLines: 1

    implicitHeight: column.implicitHeight + 24
    enabled: toggles
    hoverEnabled: true
    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.delay: 500
    ToolTip.text: toolTip
    Accessible.role: toggles ? Accessible.Button : Accessible.StaticText
    Accessible.name: title + " " + value + " " + unit

    background: Rectangle {
        radius: 12
        color: AppTheme.surfaceContainerHigh

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSurface
            opacity: root.down ? 0.12 : root.hovered && root.toggles ? 0.08 : 0
        }
    }
    // Children of the button, not its content item: they carry ids.
    Item {
        anchors.fill: parent
        Column {
            id: column

            x: 12
            y: 12
            width: parent.width - 24
            spacing: 4

            Item {
                width: parent.width
                height: Math.max(16, titleText.implicitHeight)

                SymbolIcon {
                    id: iconView

                    anchors.verticalCenter: parent.verticalCenter
                    codePoint: root.glyph
                    size: 16
                    rotation: root.iconRotation
                    color: AppTheme.onSurfaceVariant

                    Behavior on rotation {
                        RotationAnimation {
                            duration: 200
                            direction: RotationAnimation.Shortest
                        }
                    }
                }
                Text {
                    id: titleText

                    anchors.left: iconView.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.title
                    color: AppTheme.onSurfaceVariant
                    font: AppTheme.labelLarge
                }
                PlainText {
                    anchors.right: toggleIcon.visible ? toggleIcon.left : parent.right
                    anchors.rightMargin: toggleIcon.visible ? 4 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.trailing
                    color: AppTheme.onSurfaceVariant
                    font: AppTheme.bodySmall
                }
                SymbolIcon {
                    id: toggleIcon

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.toggles
                    codePoint: 0xEA18
                    size: 16
                    color: AppTheme.onSurfaceVariant
                }
            }
            Row {
                width: parent.width
                spacing: 4

                PlainText {
                    id: valueText

                    width: Math.min(implicitWidth, parent.width - (unitText.visible ? unitText.implicitWidth + 4 : 0))
                    text: root.value
                    wrapMode: Text.Wrap
                    maximumLineCount: root.valueLines
                    elide: Text.ElideRight
                    color: AppTheme.onSurface
                    font.family: AppTheme.titleSmall.family
                    font.pixelSize: AppTheme.titleSmall.pixelSize
                    font.weight: Font.DemiBold
                }
                PlainText {
                    id: unitText

                    anchors.baseline: valueText.baseline
                    visible: root.unit.length > 0
                    text: root.unit
                    color: AppTheme.onSurfaceVariant
                    font: AppTheme.bodySmall
                }
            }
        }
    }
}
