import QtQuick
import QtQuick.Layouts
import Tolvex.Core.Localization
import Tolvex.Core.Media
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.MosaicEditor

/// The mosaic editor of the selected channel (route "/mosaic-settings"): the grid over the live
/// picture, the brush and eraser, Fill and Clear, and saving or duplicating to the same models.
Rectangle {
    id: root

    /// Return and Enter press OK when no other button has the focus.
    readonly property Item confirmButton: ok

    implicitWidth: 720
    implicitHeight: 560
    color: AppTheme.surface
    radius: 28
    clip: true
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.liveMosaic

    MosaicEditorModel {
        id: editor
        onFinished: AppRouter.pop()
    }

    DialogHeader {
        id: header

        width: parent.width
        codePoint: 0xE3A5
        title: S.liveMosaic
        divider: false
        onCloseRequested: AppRouter.pop()
    }

    LoadingView {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: editor.loading
    }

    ColumnLayout {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.topMargin: 0
        spacing: 12
        visible: !editor.loading

        RowLayout {
            spacing: 8
            Row {
                Repeater {
                    model: [
                        { erasing: false, icon: 0xE3AE, label: S.mosaicBrush },
                        { erasing: true, icon: 0xE6D0, label: S.mosaicEraser }
                    ]
                    delegate: TonalButton {
                        id: toolButton
                        required property var modelData
                        text: modelData.label
                        iconCodePoint: modelData.icon
                        highlighted: editor.erasing === modelData.erasing
                        background: Rectangle {
                            radius: 8
                            color: toolButton.highlighted ? AppTheme.primaryContainer : "transparent"
                        }
                        onClicked: editor.erasing = modelData.erasing
                    }
                }
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.preferredHeight: 24
                color: AppTheme.outlineVariant
            }
            TonalButton {
                text: S.mosaicFill
                iconCodePoint: 0xE243
                onClicked: editor.fill()
            }
            TonalButton {
                text: S.mosaicClear
                iconCodePoint: 0xE872
                onClicked: editor.clear()
            }
            Item { Layout.fillWidth: true }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Rectangle {
                id: pictureBox

                readonly property size fitted: Qt.size(Math.min(parent.width, parent.height * 16 / 9),
                                                       Math.min(parent.width, parent.height * 16 / 9) * 9 / 16)
                anchors.centerIn: parent
                width: fitted.width
                height: fitted.height
                color: "black"
                border.width: 1
                border.color: AppTheme.outline
                radius: 8
                clip: true

                VideoView {
                    id: picture
                    anchors.fill: parent
                    source: editor.videoSource
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: !editor.videoSource
                    codePoint: 0xE04B
                    size: Math.min(parent.height / 3, 96)
                    color: AppTheme.outline
                }
                MosaicCanvas {
                    anchors.fill: parent
                    Accessible.role: Accessible.Canvas
                    Accessible.name: S.of.mosaicDragOnGridHint(editor.erasing ? S.mosaicActionErase : S.mosaicActionPaint)
                    cells: editor.cells
                    erasing: editor.erasing
                    lineColor: AppTheme.outlineVariant
                    markColor: AppTheme.primary
                    onEdited: (cells) => editor.applyCells(cells)
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: S.of.mosaicDragOnGridHint(editor.erasing ? S.mosaicActionErase : S.mosaicActionPaint)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppTheme.bodySmall
            color: AppTheme.onSurfaceVariant
        }
        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: editor.loadError.length > 0 ? S.of.commonErrorLabel(editor.loadError) : editor.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font: AppTheme.bodySmall
            color: AppTheme.error
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            DialogButton {
                text: S.mosaicDuplicateToSameModels
                enabled: editor.canDuplicate
                onClicked: editor.duplicate()
            }
            DialogButton {
                text: S.commonCancel
                onClicked: AppRouter.pop()
            }
            DialogButton {
                id: ok

                text: S.commonOk
                filled: true
                enabled: editor.canSave
                onClicked: editor.save()
            }
        }
    }
}
