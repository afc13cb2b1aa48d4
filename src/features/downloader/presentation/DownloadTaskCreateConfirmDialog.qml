import QtQuick
import QtQuick.Layouts
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Downloader

/// The confirmation before a download (route "/download/task-create-confirm", the upload record
/// as its extra): closes with true for OK, false for Cancel, nothing from the close button.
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
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.downloadCreateTask

    DownloadConfirmModel {
        id: confirm
        record: root.routeState.extra ?? ({})
    }

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 0

        DialogHeader {
            Layout.fillWidth: true
            codePoint: 0xF090
            title: S.downloadCreateTask
            onCloseRequested: AppRouter.pop()
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: confirm.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.bodyLarge
                color: AppTheme.onSurface
            }
            Text {
                Layout.fillWidth: true
                text: confirm.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.bodyMedium
                color: AppTheme.onSurfaceVariant
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            Item { Layout.fillWidth: true }
            DialogButton {
                text: S.commonCancel
                onClicked: AppRouter.pop(false)
            }
            DialogButton {
                id: ok

                text: S.commonOk
                filled: true
                onClicked: AppRouter.pop(true)
            }
        }
    }
}
