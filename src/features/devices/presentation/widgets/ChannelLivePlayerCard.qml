import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews
import Tolvex.Features.Live

/// The preview beside a channel row: the channel's live picture while it is in the live grid
/// (the grid cell's player, never a second stream), otherwise a live glyph; and a button that
/// puts the channel into the grid and goes there.
Rectangle {
    id: root

    required property string imei
    required property int channelId
    /// The device's name, or its IMEI.
    required property string deviceName

    implicitWidth: 256
    implicitHeight: box.current ? box.current.implicitHeight : 144
    radius: 12
    color: AppTheme.surface
    border.width: 1
    border.color: AppTheme.outlineVariant
    clip: true

    ChannelPreviewModel {
        id: preview

        imei: root.imei
        channelId: root.channelId
    }
    QtObject {
        id: priv

        function watch(): void {
            preview.watch();
            AppRouter.go("/live");
        }
    }
    HoverHandler {
        id: pointer
    }
    FadeBox {
        id: box

        anchors.fill: parent
        sourceComponent: {
            switch (preview.stage) {
            case ChannelPreviewModel.Found: return found;
            case ChannelPreviewModel.Absent: return absent;
            case ChannelPreviewModel.Failed: return failed;
            default: return loading;
            }
        }
    }
    Component {
        id: loading

        Item {
            implicitHeight: 144

            LoadingView {
                anchors.centerIn: parent
                scale: Math.min(1, parent.height / Math.max(1, implicitHeight))
            }
        }
    }
    Component {
        id: failed

        Item {
            implicitHeight: 144

            PlainText {
                anchors.centerIn: parent
                text: S.commonUnknownError
                color: AppTheme.error
            }
        }
    }
    Component {
        id: absent

        Item {
            implicitHeight: 144

            PlainText {
                anchors.centerIn: parent
                text: S.liveChannelNotFound
            }
        }
    }
    Component {
        id: found

        Column {
            bottomPadding: 16

            Rectangle {
                id: area

                width: root.width
                height: width * 9 / 16
                color: AppTheme.surfaceContainer

                Loader {
                    anchors.fill: parent
                    sourceComponent: preview.live ? livePicture : placeholder
                }
            }
            Item {
                width: root.width
                height: watchButton.height + 16

                TonalButton {
                    id: watchButton

                    anchors.centerIn: parent
                    width: parent.width - 16
                    iconCodePoint: 0xE05C
                    text: S.liveWatchStream
                    onClicked: priv.watch()
                }
            }
        }
    }
    Component {
        id: placeholder

        Item {
            SymbolIcon {
                anchors.centerIn: parent
                codePoint: 0xE639
                size: 72
                color: AppTheme.onSurfaceVariant
            }
            TapHandler {
                onTapped: priv.watch()
            }
        }
    }
    Component {
        id: livePicture

        LivePlayerPermissionWrapper {
            imei: root.imei
            channelId: root.channelId
            child: Component {
                Rectangle {
                    color: "black"

                    LivePlayerLoadingWrapper {
                        id: player

                        objectName: "LivePlayer_" + root.imei + "_" + root.channelId
                        anchors.fill: parent
                        imei: root.imei
                        channelId: root.channelId
                    }
                    TapHandler {
                        onTapped: priv.watch()
                    }
                    LiveChip {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 6
                        text: preview.channelName
                        tooltip: S.liveChannel
                    }
                    LiveChip {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.margins: 6
                        text: root.deviceName
                        tooltip: S.deviceName
                    }
                    LiveIconButton {
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.margins: 4
                        visible: pointer.hovered
                        enabled: player.hasPlayer
                        size: 32
                        codePoint: 0xE5D0
                        tooltip: S.liveFullscreen
                        onClicked: {
                            preview.select();
                            AppRouter.push("/live/fullscreen");
                        }
                    }
                }
            }
        }
    }
}
