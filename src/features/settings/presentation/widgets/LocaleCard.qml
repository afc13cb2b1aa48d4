import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// One choice of the language list: a filled card with an optional flag, a title, a subtitle
/// and the radio mark at its end; highlighted while selected. The keyboard reaches it with Tab and
/// chooses it with Space or Enter; assistive technology reads it as a radio button.
Rectangle {
    id: root

    property string title
    property string subtitle
    /// Country code of the flag; no flag when empty.
    property string flagCountry
    property bool selected: false

    signal tapped()

    implicitHeight: Math.max(row.implicitHeight + 24, 64)
    radius: 12
    color: selected ? AppTheme.primaryContainer : AppTheme.surfaceContainer
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.tapped()
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()

    FocusRing {
        shown: root.activeFocus
        outlineRadius: root.radius
    }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: parent.width - 32
        spacing: 16

        Rectangle {
            id: flag

            visible: root.flagCountry.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: 32
            radius: 4
            color: AppTheme.surfaceContainerHighest

            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.flagCountry
                color: AppTheme.onSurface
                font: AppTheme.labelLarge
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - (flag.visible ? flag.width + row.spacing : 0) - mark.width - row.spacing
            spacing: 2

            Text {
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.title
                color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurface
                font: AppTheme.bodyLarge
            }
            Text {
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: root.subtitle
                color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
                opacity: root.selected ? 0.7 : 1
                font: AppTheme.bodyMedium
            }
        }
        Rectangle {
            id: mark

            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: root.selected ? AppTheme.primary : AppTheme.onSurfaceVariant

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: root.selected
                color: AppTheme.primary
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
