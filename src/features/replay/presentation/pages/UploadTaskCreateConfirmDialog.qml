import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The dialog of the route "/upload/task-create-confirm": the segment of the route's extra on
/// the device of its `imei`, closed with true (OK), false (Cancel) or nothing (close button).
/// It sends nothing itself; the opener creates the task.
Rectangle {
    id: root

    property var routeState: ({})
    /// Return and Enter press OK when no other button has the focus.
    readonly property Item confirmButton: ok

    implicitWidth: 480
    implicitHeight: column.implicitHeight
    color: AppTheme.surfaceContainerLow
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.uploadCreateTask

    UploadTaskCreateConfirmModel {
        id: confirm
        imei: root.routeState.query ? (root.routeState.query.imei ?? "") : ""
        segment: root.routeState.extra
    }

    Column {
        id: column

        width: parent.width

        DialogHeader {
            width: parent.width
            codePoint: 0xF09B
            iconColor: AppTheme.onSurfaceVariant
            title: S.uploadCreateTask
            onCloseRequested: AppRouter.pop()
        }
        Item {
            width: parent.width
            height: 48
            visible: confirm.valid

            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                x: 24
                width: parent.width - 48
                text: confirm.deviceLine
                font: AppTheme.titleSmall
                elide: Text.ElideRight
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppTheme.outlineVariant
            }
        }
        Item {
            width: parent.width
            height: 64
            visible: confirm.valid

            Column {
                anchors.verticalCenter: parent.verticalCenter
                x: 24
                width: parent.width - 48
                spacing: 2

                PlainText {
                    width: parent.width
                    text: confirm.timeLine
                    font: AppTheme.bodyLarge
                    elide: Text.ElideRight
                }
                PlainText {
                    width: parent.width
                    text: confirm.detailLine
                    color: AppTheme.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
        }
        Item {
            width: parent.width
            height: 80
            visible: !confirm.valid

            PlainText {
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: confirm.errorText
                color: AppTheme.error
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
        Item {
            width: parent.width
            height: buttons.implicitHeight + 24

            Row {
                id: buttons

                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Button {
                    id: cancel

                    text: S.commonCancel
                    flat: true
                    Accessible.name: text
                    onClicked: AppRouter.pop(false)
                    background: Rectangle {
                        implicitHeight: 40
                        implicitWidth: 88
                        radius: 20
                        color: "transparent"
                        border.color: AppTheme.outline
                    }
                    contentItem: Text {
                        text: cancel.text
                        textFormat: Text.PlainText
                        font: AppTheme.labelLarge
                        color: AppTheme.primary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Button {
                    id: ok

                    text: S.commonOk
                    enabled: confirm.valid
                    focus: true
                    Accessible.name: text
                    onClicked: AppRouter.pop(true)
                    background: Rectangle {
                        implicitHeight: 40
                        implicitWidth: 88
                        radius: 20
                        color: ok.enabled ? AppTheme.primary : AppTheme.surfaceContainerHighest
                    }
                    contentItem: Text {
                        text: ok.text
                        textFormat: Text.PlainText
                        font: AppTheme.labelLarge
                        color: ok.enabled ? AppTheme.onPrimary : AppTheme.onSurfaceVariant
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
