import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The layout dialog of "/live-grid-layout-settings": the grid's columns and rows, picked on a
/// 16 × 9 field or from the presets, applied by OK.
Rectangle {
    id: root

    /// Return and Enter press OK when no other button has the focus.
    readonly property Item confirmButton: dialogActions.confirmButton
    property var hover: null

    implicitWidth: 720
    implicitHeight: header.height + body.contentHeight + actions.height + 2
    color: AppTheme.surface
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.liveLayout

    LayoutSettingsModel {
        id: layout
    }

    DialogHeader {
        id: header

        width: parent.width
        codePoint: 0xE9B0
        title: S.liveLayout
        divider: false
        onCloseRequested: AppRouter.pop()
    }
    Flickable {
        id: body

        anchors.top: header.bottom
        anchors.bottom: actions.top
        width: parent.width
        contentHeight: bodyColumn.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: bodyColumn

            x: 16
            width: body.width - 32
            spacing: 16

            Rectangle {
                width: parent.width
                height: 120
                radius: 16
                clip: true
                color: AppTheme.primaryContainer

                AnimatedMesh {
                    anchors.fill: parent
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    SlidingLabel {
                        objectName: "columns"
                        anchors.verticalCenter: parent.verticalCenter
                        value: layout.columns
                        label: S.liveColumns
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "×"
                        font: AppTheme.headlineSmall
                        color: AppTheme.onPrimaryContainer
                    }
                    SlidingLabel {
                        objectName: "rows"
                        anchors.verticalCenter: parent.verticalCenter
                        value: layout.rows
                        label: S.liveRows
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: field.implicitHeight + 16
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: AppTheme.outlineVariant

                LiveGridLayoutCanvas {
                    id: field
                    x: 8
                    y: 8
                    width: parent.width - 16
                    columns: layout.columns
                    rows: layout.rows
                    hover: root.hover
                    onSelected: (columns, rows) => layout.choose(columns, rows)
                    onHovered: counts => root.hover = counts
                }
            }
            PlainText {
                text: S.liveQuickPresets
                font: AppTheme.titleSmall
                color: AppTheme.primary
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: layout.presetLabels
                    delegate: Button {
                        id: chip
                        required property string modelData
                        required property int index
                        readonly property bool chosen: layout.chosenPreset === index
                        text: modelData
                        checkable: false
                        Accessible.name: text
                        Accessible.checkable: true
                        Accessible.checked: chosen
                        onClicked: layout.choosePreset(index)
                        contentItem: PlainText {
                            text: chip.text
                            font: AppTheme.labelLarge
                            color: chip.chosen ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            implicitWidth: 64
                            implicitHeight: 32
                            radius: 8
                            color: chip.chosen ? AppTheme.secondaryContainer : "transparent"
                            border.width: chip.chosen ? 0 : 1
                            border.color: AppTheme.outlineVariant
                        }
                    }
                }
            }
        }
    }
    Item {
        id: actions

        anchors.bottom: parent.bottom
        width: parent.width
        height: 72
        LiveDialogActions {
            id: dialogActions

            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            onCancelled: AppRouter.pop()
            onConfirmed: {
                layout.confirm();
                AppRouter.pop();
            }
        }
    }
}
