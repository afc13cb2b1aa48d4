import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// One segment row: a stadium-shaped entry with the video button, the times and the duration;
/// while the pointer is over it or the list's keyboard is on it, the size and the upload button,
/// which Tab reaches.
ItemDelegate {
    id: root

    required property int index
    required property string title
    required property string duration
    required property string size
    required property bool selected
    required property ReplayListModel list
    /// The list's keyboard is on this row.
    property bool current: false

    implicitHeight: Math.max(44, 40 + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 2
    bottomPadding: 2
    hoverEnabled: true
    highlighted: selected
    Accessible.name: title
    onClicked: list.select(index)

    function upload() {
        // The request holds the segment; the dialog's answer goes to it, not to this row.
        const request = list.uploadRequest(index);
        if (request)
            AppRouter.pushNamed("/upload/task-create-confirm", { imei: request.imei }, request.segmentJson,
                                result => request.finish(result));
    }

    background: Rectangle {
        radius: height / 2
        color: root.selected ? AppTheme.secondaryContainer : AppTheme.onSurface
        opacity: root.selected ? 1 : root.down ? 0.12 : root.hovered ? 0.08 : 0
    }
    FocusRing {
        shown: root.current
        outlineRadius: height / 2
    }
    // Children of the row, not its content item: they carry ids.
    Item {
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight

        ToolButton {
            id: play

            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            focusPolicy: Qt.NoFocus
            Accessible.name: root.title
            onClicked: root.list.select(root.index)
            contentItem: SymbolIcon {
                codePoint: 0xE04B
                size: 18
                filled: root.selected
                color: root.selected ? AppTheme.onPrimaryContainer : AppTheme.onSecondaryContainer
            }
            background: Rectangle {
                radius: width / 2
                color: root.selected ? AppTheme.primaryContainer : AppTheme.secondaryContainer
            }
        }
        Column {
            anchors.left: play.right
            anchors.leftMargin: 12
            anchors.right: trailing.visible ? trailing.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter

            PlainText {
                width: parent.width
                elide: Text.ElideRight
                text: root.title
                font: CustomStyleExtension.code(AppTheme.bodyMedium)
            }
            PlainText {
                width: parent.width
                elide: Text.ElideRight
                text: root.duration
                font: AppTheme.bodySmall
                color: AppTheme.onSurfaceVariant
            }
        }
        Row {
            id: trailing

            objectName: "hoverActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            visible: root.hovered || root.current || uploadButton.activeFocus

            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.size
                font: CustomStyleExtension.code(AppTheme.bodySmall)
                color: AppTheme.onSurfaceVariant
            }
            ToolButton {
                id: uploadButton

                width: 32
                height: 32
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: S.replayUpload
                Accessible.name: S.replayUpload
                onClicked: root.upload()
                contentItem: SymbolIcon {
                    codePoint: 0xF09B
                    size: 18
                    color: AppTheme.onSurfaceVariant
                }
                background: Rectangle {
                    radius: width / 2
                    color: AppTheme.onSurface
                    opacity: uploadButton.down ? 0.12 : uploadButton.hovered ? 0.08 : 0

                    FocusRing {
                        shown: uploadButton.visualFocus
                        outlineRadius: parent.radius
                    }
                }
            }
        }
    }
}
