import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews
import Tolvex.Features.Live

/// One channel row: avatar, name and, under the pointer or while the keyboard is on the row,
/// Mosaic, Replay and Add to / Remove from Live; its preview card shows beside it while the
/// pointer is on the row or the card, or stays once the avatar was pressed until a tap outside it
/// or Escape.
Item {
    id: root

    required property deviceScope scope
    required property int channelId
    required property string name
    /// The tree's keyboard is on this row: it shows its actions, which Tab reaches.
    property bool current: false

    /// The row was tapped.
    signal tapped

    implicitHeight: 44

    ChannelRowModel {
        id: channel

        imei: root.scope.imei
        channelId: root.channelId
        channelName: root.name
    }
    QtObject {
        id: priv

        /// Two flags, not one: moving onto the card, the card's entry comes before the row's exit.
        property bool overCard: false
        property bool pinned: false
        property bool barrier: false
        readonly property bool hovered: row.hovered || overCard || pinned
        readonly property bool actionsShown: hovered || root.current

        function close(): void {
            pinned = false;
            overCard = false;
            barrier = false;
        }
        function toggleLive(): void {
            if (channel.toggleLive())
                AppRouter.go("/live");
        }
    }
    Modal {
        width: parent.width
        height: parent.height
        anchor: ModalAnchor.End
        open: priv.pinned
        hovered: priv.hovered
        barrier: priv.barrier
        onCloseRequested: priv.close()
        onEntered: priv.overCard = true
        onExited: priv.overCard = false
        content: Component {
            ChannelLivePlayerCard {
                imei: root.scope.imei
                channelId: root.channelId
                deviceName: root.scope.nameOrImei
            }
        }

        AbstractButton {
            id: row

            width: root.width
            height: root.height
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.ListItem
            Accessible.name: root.name
            Accessible.selected: channel.selected
            onClicked: {
                channel.select();
                root.tapped();
            }

            background: Rectangle {
                radius: height / 2
                color: channel.selected ? AppTheme.secondaryContainer : "transparent"

                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: AppTheme.onSurface
                    opacity: row.down ? 0.12 : row.hovered ? 0.08 : 0
                }
                FocusRing {
                    shown: root.current
                    outlineRadius: parent.radius
                }
            }
            Item {
                anchors.fill: parent

                ChannelAvatar {
                    id: avatar

                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    selected: channel.selected
                    badge: channel.masked ? 0xE3A5 : 0
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        priv.barrier = true;
                        priv.pinned = true;
                        channel.select();
                    }
                }
                PlainText {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: actions.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.name
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font: AppTheme.titleSmall
                }
                Row {
                    id: actions

                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    LiveIconButton {
                        visible: priv.actionsShown
                        size: 32
                        codePoint: 0xE3A5
                        tooltip: S.liveMosaic
                        onClicked: {
                            channel.select();
                            AppRouter.push("/mosaic-settings");
                        }
                    }
                    LiveIconButton {
                        visible: priv.actionsShown
                        size: 32
                        codePoint: 0xE042
                        tooltip: S.featureReplay
                        onClicked: {
                            channel.select();
                            AppRouter.go("/replay");
                        }
                    }
                    LiveIconButton {
                        visible: priv.actionsShown
                        size: 32
                        codePoint: channel.live ? 0xE067 : 0xE05C
                        foreground: channel.live ? AppTheme.error : AppTheme.onSecondaryContainer
                        tooltip: channel.live ? S.liveRemoveFromLive : S.liveAddToLive
                        onClicked: priv.toggleLive()
                    }
                    // A marker only: the channel plays in the live grid.
                    LiveIconButton {
                        visible: !priv.actionsShown && channel.live
                        focusPolicy: Qt.NoFocus
                        size: 32
                        codePoint: 0xE639
                        tooltip: S.featureLive
                    }
                }
            }
        }
    }
}
