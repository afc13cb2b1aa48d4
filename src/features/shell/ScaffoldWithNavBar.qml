import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews
import Tolvex.Features.Profile
import Tolvex.Features.Shell

/// The frame of the signed-in sections: the window header, the rail of the five sections, the
/// side panel with its toggle and the current section. Made anew at every sign-in. The whole
/// frame is the scope of the hover popovers of the views inside it, and is named by the current
/// section.
ModalScope {
    id: root

    property BranchShell navigationShell: null

    Accessible.role: Accessible.Pane
    Accessible.name: {
        const index = navigationShell ? navigationShell.currentIndex : -1;
        return index >= 0 && index < NavigationDestinations.destinations.length
            ? S.of[NavigationDestinations.destinations[index].labelKey] : S.appName;
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surface
    }
    NavigationShellModel {
        id: shellModel
    }

    WindowHeader {
        id: header

        width: parent.width
        height: 32
        navigationShell: root.navigationShell
    }
    CustomNavigationRail {
        id: rail

        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // The signed-in customer tile floats over the foot while the side panel is shown.
        anchors.bottomMargin: shellModel.sidePanelVisible ? 64 : 0
        width: 72
        items: Array.from(NavigationDestinations.destinations).map(destination => ({
            codePoint: destination.codePoint,
            label: S.of[destination.labelKey]
        }))
        selectedIndex: root.navigationShell ? root.navigationShell.currentIndex : -1
        onSelected: index => root.navigationShell.goBranch(index, index === selectedIndex)

        leading: Rectangle {
            width: 40
            height: 40
            radius: 12
            color: AppTheme.surfaceContainerHighest
            clip: true

            AppLogoInk {
                anchors.fill: parent
                name: S.of[NavigationDestinations.destinations[NavigationDestinations.logoBranch].labelKey]
                onTapped: root.navigationShell.goBranch(NavigationDestinations.logoBranch)
            }
        }
        trailing: shellModel.sidePanelVisible ? null : railFoot
    }
    Column {
        id: railFoot

        visible: !shellModel.sidePanelVisible
        topPadding: 16
        bottomPadding: 16
        spacing: 8

        CustomerAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 16
            toolTipText: S.settingsAccount
            onClicked: AppRouter.push("/settings")
        }
        AbstractButton {
            id: railSettings

            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 40
            implicitHeight: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: S.settingsUserSettings
            Accessible.name: ToolTip.text
            onClicked: AppRouter.push("/settings")
            background: Item {
                FocusRing {
                    shown: railSettings.visualFocus
                    outlineRadius: 20
                }
            }
            contentItem: SymbolIcon {
                codePoint: 0xE8B8
                filled: true
                color: AppTheme.onSurfaceVariant
            }
        }
    }
    Rectangle {
        id: content

        anchors.top: header.bottom
        anchors.left: rail.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Only the top-left corner is rounded: the other corners lie outside the window.
        anchors.rightMargin: -radius
        anchors.bottomMargin: -radius
        radius: 12
        color: AppTheme.surface
        border.width: 0.5
        border.color: AppTheme.outlineVariant
        clip: true

        // Inside the hairline, which the sections' own grounds would cover otherwise.
        Item {
            x: content.border.width
            y: content.border.width
            width: parent.width - content.radius - x
            height: parent.height - content.radius - y

            Item {
                id: sidePanel

                // Kept alive while hidden so that the device tree keeps its state.
                visible: shellModel.sidePanelVisible
                width: visible ? 360 : 0
                height: parent.height

                DeviceTree {
                    width: 360
                    // The signed-in customer tile covers the foot of the panel.
                    height: parent.height - 64
                }
            }
            BranchStack {
                x: sidePanel.width
                width: parent.width - sidePanel.width
                height: parent.height
                shell: root.navigationShell
            }
        }
    }
    // Over the foot of the rail and of the side panel, on an opaque ground.
    Rectangle {
        x: 8
        y: parent.height - height - 8
        width: 417
        height: 56
        visible: shellModel.sidePanelVisible
        color: AppTheme.surface
        radius: 12

        CustomerLoggedInTile {
            anchors.fill: parent
        }
    }
    ToolButton {
        id: sidePanelToggle

        x: 78
        y: 4
        implicitWidth: 24
        implicitHeight: 24
        padding: 0
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: shellModel.sidePanelVisible ? S.commonHideSidePanel : S.commonShowSidePanel
        Accessible.name: ToolTip.text
        onClicked: shellModel.toggleSidePanel()
        background: Item {
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: AppTheme.onSurface
                opacity: sidePanelToggle.down ? 0.12 : sidePanelToggle.hovered ? 0.08 : 0
            }
            FocusRing {
                shown: sidePanelToggle.visualFocus
                outlineRadius: 4
            }
        }
        contentItem: SymbolIcon {
            codePoint: shellModel.sidePanelVisible ? 0xF717 : 0xF716
            filled: !shellModel.sidePanelVisible
            size: 16
            color: AppTheme.onSurfaceVariant
        }
    }
}
