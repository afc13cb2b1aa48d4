import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews

/// The status filter's chip; its menu lists the choices with a radio mark on the current one.
AbstractButton {
    id: root

    readonly property bool emphasised: filter.current !== 0
    readonly property string chipLabel: emphasised ? S.of.deviceStatusLabel(filter.names[filter.current]) : S.deviceStatus

    implicitWidth: chipRow.implicitWidth + 24
    implicitHeight: 32
    hoverEnabled: true
    Accessible.name: root.chipLabel
    onClicked: {
        if (menu.visible) {
            menu.close();
            return;
        }
        // Opened from the keyboard, the menu's first choice is highlighted for the arrows.
        const fromKeyboard = root.visualFocus;
        menu.open();
        if (fromKeyboard)
            menu.highlightFirst();
    }

    DeviceStatusFilterModel {
        id: filter
    }
    background: Rectangle {
        radius: 8
        color: root.emphasised ? AppTheme.primaryContainer : "transparent"
        border.width: 1
        border.color: root.emphasised ? AppTheme.primary : AppTheme.outlineVariant

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSurface
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    // Children of the button, not its content item: they carry ids.
    Item {
        anchors.fill: parent
        Row {
            id: chipRow

            anchors.centerIn: parent
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xF8A5
                size: 18
                color: root.emphasised ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.chipLabel
                color: root.emphasised ? AppTheme.onPrimaryContainer : AppTheme.onSurface
                font: AppTheme.labelLarge
            }
        }
    }
    ThemedMenu {
        id: menu

        y: root.height + 4
        // A press on the chip itself is left to the chip, whose click closes the open menu:
        // closed on that press, the menu would open again on its click.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        Repeater {
            model: filter.names

            delegate: MenuItem {
                id: entry

                required property int index
                required property string modelData

                text: S.of.deviceStatusLabel(modelData)
                checkable: true
                checked: filter.current === index
                Accessible.name: text
                onTriggered: {
                    filter.choose(index);
                    menu.close();
                }
                indicator: Rectangle {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 8
                    color: "transparent"
                    border.width: 2
                    border.color: AppTheme.primary

                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        visible: entry.checked
                        color: AppTheme.primary
                    }
                }
                leftPadding: 32
            }
        }
    }
}
