import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

Rectangle {
    id: page

    width: 1280
    height: 860
    color: AppTheme.surface

    ScreenHeader {
        id: header
        width: parent.width
        leading: SymbolIcon { codePoint: 0xE55B; filled: true; size: 20 }
        title: "Monitor · 监控 · İzleme"
        TonalButton { text: "Refresh"; iconCodePoint: 0xE5D5 }
        CustomerAvatar { size: 16 }
    }
    Rectangle { id: divider; anchors.top: header.bottom; width: parent.width; height: 0.5; color: AppTheme.outlineVariant }

    Row {
        anchors.top: divider.bottom
        anchors.topMargin: 8
        x: 8
        spacing: 8

        Column {
            spacing: 8
            Rectangle {
                width: 300; height: 330; radius: 12; color: AppTheme.surfaceContainerLow
                LoadingView { anchors.fill: parent; defaultTitle: "Loading..."; subtitle: "Fetching map configuration" }
            }
            Rectangle {
                width: 300; height: 380; radius: 12; color: AppTheme.surfaceContainerLow
                EmptyView {
                    anchors.fill: parent
                    defaultTitle: "No items found"
                    subtitle: "没有找到设备"
                    refreshLabel: "Refresh"
                    cancelLabel: "Cancel"
                    refreshAction: () => {}
                    cancelAction: () => {}
                    footer: "<b>markup stays text</b>"
                }
            }
        }

        Column {
            spacing: 8
            Rectangle {
                width: 300; height: 180; radius: 12; color: AppTheme.surfaceContainerLow
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    AppLogo {}
                    Rectangle {
                        width: 40; height: 40; radius: 12; color: AppTheme.surfaceContainerHighest; clip: true
                        anchors.verticalCenter: parent.verticalCenter
                        AppLogoInk { anchors.fill: parent }
                    }
                    LoadingIcon { size: 12; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            AnimatedMesh {
                width: 300; height: 200
                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    Text { text: "Brand: Google Sans Flex"; font: CustomStyleExtension.brand(AppTheme.titleMedium); color: AppTheme.onSurface }
                    Text { text: "Code: 0123456789 IMEI"; font: CustomStyleExtension.code(AppTheme.bodyMedium); color: AppTheme.onSurface }
                    Text { text: "中文字体回退 正常显示"; font: AppTheme.bodyMedium; color: AppTheme.onSurface }
                    PlainText { text: "<i>plain</i> & safe" }
                }
            }
            Rectangle {
                width: 300; height: 150; radius: 12; color: AppTheme.surfaceContainerLow
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    SlidingLabel { value: 4; digits: 2; label: "Columns" }
                    SlidingLabel { value: 3; digits: 2; label: "Rows" }
                    SlidingLabel { value: 7; enabled: false; label: "Hours" }
                }
            }
        }

        Column {
            spacing: 8
            Rectangle {
                width: 320; height: 200; radius: 12; color: "#6b8f5e"
                Column {
                    anchors.centerIn: parent
                    spacing: 12
                    BorderedText { text: "Truck 12 — 沪A·12345"; font: AppTheme.titleSmall; color: "black" }
                    BorderedText { width: 200; text: "A very long device name that wraps beyond its lines"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; font: AppTheme.bodySmall; color: "black" }
                }
            }
            Rectangle {
                width: 320; height: 260; radius: 12; color: AppTheme.surfaceContainerLow
                CustomExpansionPanelList {
                    id: panels
                    width: parent.width
                    materialGapSize: 8
                    expansionCallback: (index, expanded) => panels.panels[index].isExpanded = expanded
                    panels: [
                        CustomExpansionPanel {
                            isExpanded: true
                            headerBuilder: Text { leftPadding: 12; verticalAlignment: Text.AlignVCenter; text: "Device 861234567890123"; color: AppTheme.onSurface; font: AppTheme.bodyMedium }
                            body: Column {
                                leftPadding: 12
                                Repeater { model: 3; Text { text: "Channel " + (index + 1); color: AppTheme.onSurfaceVariant; font: AppTheme.bodySmall } }
                            }
                        },
                        CustomExpansionPanel {
                            headerBuilder: Text { leftPadding: 12; verticalAlignment: Text.AlignVCenter; text: "Device 861234567890124"; color: AppTheme.onSurface; font: AppTheme.bodyMedium }
                            body: Text { text: "hidden"; color: AppTheme.onSurface }
                        },
                        CustomExpansionPanel {
                            headerBuilder: Text { leftPadding: 12; verticalAlignment: Text.AlignVCenter; text: "Device 861234567890125"; color: AppTheme.onSurface; font: AppTheme.bodyMedium }
                            body: Text { text: "hidden"; color: AppTheme.onSurface }
                        }
                    ]
                }
            }
            Rectangle {
                width: 320; height: 90; radius: 12; color: AppTheme.surfaceContainerLow
                Row {
                    anchors.centerIn: parent
                    spacing: 0
                    DataItemWrapper { PlainText { text: "cell one" } }
                    DataItemWrapper { PlainText { text: "cell two" } }
                    Modal {
                        id: modal
                        open: true
                        anchor: ModalAnchor.End
                        padding: 8
                        content: Rectangle {
                            implicitWidth: 140; implicitHeight: 48; radius: 12
                            color: AppTheme.surfaceContainerHighest
                            PlainText { anchors.centerIn: parent; text: "Hover card" }
                        }
                        TonalButton { text: "Anchor" }
                    }
                }
            }
        }

        Column {
            spacing: 8
            Rectangle {
                width: 300; height: 400; radius: 12; color: AppTheme.surfaceContainerLow
                Grid {
                    anchors.centerIn: parent
                    columns: 3
                    spacing: 6
                    Repeater {
                        model: [
                            AppTheme.primary, AppTheme.onPrimary, AppTheme.primaryContainer,
                            AppTheme.onPrimaryContainer, AppTheme.secondary, AppTheme.secondaryContainer,
                            AppTheme.tertiary, AppTheme.error, AppTheme.errorContainer,
                            AppTheme.surfaceContainerLowest, AppTheme.surfaceContainerLow, AppTheme.surfaceContainer,
                            AppTheme.surfaceContainerHigh, AppTheme.surfaceContainerHighest, AppTheme.onSurface,
                            AppTheme.onSurfaceVariant, AppTheme.outline, AppTheme.outlineVariant
                        ]
                        Rectangle { width: 80; height: 52; radius: 8; color: modelData; border.color: AppTheme.outlineVariant }
                    }
                }
            }
            Rectangle {
                width: 300; height: 140; radius: 12; color: AppTheme.surfaceContainerLow
                Flow {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 6
                    Repeater {
                        model: [0xEA21, 0xE55B, 0xE63A, 0xE8B3, 0xF090, 0xE8B8, 0xEFF7, 0xF8A5, 0xE8B6, 0xE5CD, 0xE5D5, 0xEB44, 0xF0D3, 0xE5CC]
                        Column {
                            SymbolIcon { codePoint: modelData; color: AppTheme.onSurfaceVariant }
                            SymbolIcon { codePoint: modelData; filled: true; color: AppTheme.primary }
                        }
                    }
                }
            }
        }
    }
}
