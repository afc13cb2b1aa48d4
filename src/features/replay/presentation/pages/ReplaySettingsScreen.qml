import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live
import Tolvex.Features.Replay

/// The replay preferences dialog of "/replay-settings": the replay node of all replay playback,
/// chosen in the dialog and applied by OK.
Rectangle {
    id: root

    implicitWidth: 480
    implicitHeight: Math.min(560, header.height + nodes.implicitHeight + 32 + footer.height)
    width: Math.min(480, parent ? parent.width : 480)
    color: AppTheme.surface
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.replayPreferences

    ReplaySettingsModel {
        id: settings
    }

    DialogHeader {
        id: header
        width: parent.width
        codePoint: 0xE8B8
        title: S.replayPreferences
        onCloseRequested: AppRouter.pop()
    }
    Flickable {
        id: body

        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: nodes.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: nodes

            x: 24
            y: 16
            width: body.width - 48
            spacing: 8

            PlainText {
                width: parent.width
                text: S.replayMediaServerNode
                font.family: AppTheme.labelLarge.family
                font.pixelSize: AppTheme.labelLarge.pixelSize
                font.bold: true
                color: AppTheme.primary
                Accessible.role: Accessible.Heading
            }
            LoadingIcon {
                visible: settings.phase === "loading"
                size: 12
            }
            PlainText {
                objectName: "nodesError"
                width: parent.width
                visible: settings.phase === "error"
                wrapMode: Text.Wrap
                text: settings.errorText
            }
            EmptyView {
                width: parent.width
                height: 160
                visible: settings.phase === "empty"
                icon: 0xE875
                title: S.replayNoMediaServerNodes
            }
            Repeater {
                model: settings.phase === "data" ? settings.nodeNames : []
                delegate: LiveChoiceRow {
                    required property string modelData
                    required property int index
                    width: nodes.width
                    text: modelData
                    checked: settings.chosenNode === index
                    onClicked: settings.chooseNode(index)
                }
            }
        }
    }
    Column {
        id: footer

        anchors.bottom: parent.bottom
        width: parent.width
        bottomPadding: 16
        spacing: 12

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
        LiveDialogActions {
            anchors.right: parent.right
            anchors.rightMargin: 24
            onCancelled: AppRouter.pop()
            onConfirmed: {
                if (settings.confirm())
                    AppRouter.pop();
            }
        }
    }
}
