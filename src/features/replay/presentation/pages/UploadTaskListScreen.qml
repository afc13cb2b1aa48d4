import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The dialog of the route "/upload-task-list": the selected device's upload tasks of the
/// replay day, with Refresh, the last failed action under the date line, and the task table.
Rectangle {
    id: root

    implicitWidth: 800
    implicitHeight: 600
    color: AppTheme.surfaceContainerLow
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.replayUploadTasks

    UploadTaskListModel {
        id: list
    }

    DialogHeader {
        id: header
        width: parent.width
        codePoint: 0xF09B
        iconColor: AppTheme.onSurfaceVariant
        title: S.replayUploadTasks
        onCloseRequested: AppRouter.pop()
    }
    Item {
        id: dayLine

        anchors.top: header.bottom
        width: parent.width
        height: 48 + (failure.visible ? failure.height + 8 : 0)

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 24
            y: 24 - height / 2
            text: list.dayText
            textFormat: Text.PlainText
            font.family: AppTheme.titleSmall.family
            font.pixelSize: AppTheme.titleSmall.pixelSize
            font.bold: true
            color: AppTheme.primary
        }
        ToolButton {
            id: refresh

            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 4
            width: 40
            height: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: S.replayRefresh
            Accessible.name: S.replayRefresh
            onClicked: list.refresh()
            contentItem: SymbolIcon {
                codePoint: 0xE5D5
                size: 20
                color: AppTheme.onSurfaceVariant
            }
            background: Rectangle {
                radius: width / 2
                color: AppTheme.onSurface
                opacity: refresh.down ? 0.12 : refresh.hovered ? 0.08 : 0
            }
        }
        PlainText {
            id: failure

            objectName: "failureLine"
            x: 24
            y: 44
            width: parent.width - 48
            visible: text !== ""
            text: list.failureText
            color: AppTheme.error
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
    }
    FadeBox {
        id: content

        anchors.top: dayLine.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: list.phase === "loading" ? loading
                       : list.phase === "error" ? failed
                       : list.phase === "empty" ? empty : table
    }

    Component {
        id: loading
        LoadingView {
            icon: 0xF09B
        }
    }
    Component {
        id: failed
        Item {
            PlainText {
                objectName: "errorText"
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: list.errorText
            }
        }
    }
    Component {
        id: empty
        EmptyView {
            icon: 0xF09B
            title: S.replayGridAplaceForTasks
            subtitle: S.replayNoUploadTasks
        }
    }
    Component {
        id: table
        UploadTaskTable {
            tasks: list.tasks
            taskList: list
        }
    }
}
