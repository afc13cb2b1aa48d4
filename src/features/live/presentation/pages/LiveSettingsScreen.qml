import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The live settings dialog of "/live-settings": the stream source and the media-server node of
/// every live cell, applied by OK; it closes only once both are taken.
Rectangle {
    id: root

    /// Return and Enter press OK when no other button has the focus.
    readonly property Item confirmButton: dialogActions.confirmButton
    /// 0: stream source, 1: server node.
    property int pageIndex: 0

    implicitWidth: 1080
    implicitHeight: 720
    color: AppTheme.surfaceContainerLow
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.livePreferences

    LiveSettingsModel {
        id: settings
    }

    Column {
        id: menu

        x: 8
        y: 8
        width: Math.min(240, root.width / 3) - 16
        spacing: 4

        PlainText {
            width: parent.width
            leftPadding: 16
            topPadding: 12
            bottomPadding: 8
            elide: Text.ElideRight
            text: S.livePreferences
            font: AppTheme.titleSmall
            color: AppTheme.onSurfaceVariant
            Accessible.role: Accessible.Heading
        }
        SettingsMenuEntry {
            width: parent.width
            codePoint: 0xE63A
            text: S.liveStreamSource
            highlighted: root.pageIndex === 0
            onClicked: root.pageIndex = 0
        }
        SettingsMenuEntry {
            width: parent.width
            codePoint: 0xE875
            text: S.liveMediaServerNode
            highlighted: root.pageIndex === 1
            onClicked: root.pageIndex = 1
        }
    }

    Rectangle {
        id: pageArea

        x: menu.width + 16
        width: root.width - x
        height: root.height
        radius: root.radius
        color: AppTheme.surface

        Rectangle {
            width: root.radius
            height: parent.height
            color: parent.color
        }

        // Both pages stay alive, so a choice on one survives a look at the other.
        Flickable {
            id: sourcePage

            anchors.fill: parent
            anchors.bottomMargin: footer.height
            visible: root.pageIndex === 0
            contentHeight: sourceColumn.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sourceColumn

                x: 24
                y: 24
                width: sourcePage.width - 48 - 40
                spacing: 16

                SettingsHeading {
                    width: parent.width
                    title: S.liveStreamSource
                    subtitle: S.liveStreamSourceDescription
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: ["mainstream", "substream"]
                        delegate: LiveChoiceRow {
                            required property string modelData
                            required property int index
                            width: parent.width
                            text: S.of.liveStreamSourceLabel(modelData)
                            checked: settings.streamSource === index
                            onClicked: settings.streamSource = index
                        }
                    }
                }
            }
        }
        Flickable {
            id: nodePage

            anchors.fill: parent
            anchors.bottomMargin: footer.height
            visible: root.pageIndex === 1
            contentHeight: nodeColumn.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: nodeColumn

                x: 24
                y: 24
                width: nodePage.width - 48 - 40
                spacing: 16

                SettingsHeading {
                    width: parent.width
                    title: S.liveMediaServerNode
                    subtitle: S.liveMediaServerDescription
                }
                LoadingIcon {
                    visible: settings.nodesLoading
                    size: 12
                }
                PlainText {
                    width: parent.width
                    visible: settings.nodesError.length > 0
                    wrapMode: Text.Wrap
                    text: S.of.commonErrorLabel(settings.nodesError)
                    color: AppTheme.error
                }
                EmptyView {
                    width: parent.width
                    visible: !settings.nodesLoading && settings.nodesError.length === 0 && settings.nodeNames.length === 0
                    icon: 0xE875
                    title: S.liveNoMediaNodes
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: settings.nodeNames
                        delegate: LiveChoiceRow {
                            required property string modelData
                            required property int index
                            width: parent.width
                            text: modelData
                            checked: settings.chosenNode === index
                            onClicked: settings.chooseNode(index)
                        }
                    }
                }
            }
        }
        DialogCloseButton {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            onClicked: AppRouter.pop()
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
            PlainText {
                x: 24
                width: parent.width - 48
                visible: settings.errorText.length > 0
                wrapMode: Text.Wrap
                text: S.of.commonErrorLabel(settings.errorText)
                color: AppTheme.error
            }
            LiveDialogActions {
                id: dialogActions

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
}
