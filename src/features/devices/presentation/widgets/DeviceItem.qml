import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Devices
import Tolvex.Features.DeviceViews

/// One device row: avatar, name and IMEI, in the selected style while its device is the current
/// one. Resting the pointer on it for 400 ms shows the device card beside it; pressing the avatar
/// pins the card until a tap outside it.
Item {
    id: root

    required property deviceScope scope
    required property string name
    required property string imei
    required property bool hasImei
    required property bool online
    required property bool selected
    required property color statusColor
    required property string statusLabel

    /// False while the row waits in its list's pool to show another device: its card closes.
    property bool inUse: true
    /// Its list's keyboard is on this row.
    property bool current: false

    /// The row was tapped (before the device is selected).
    signal tapped
    /// The avatar was pressed (the card is pinned; the device is selected next).
    signal avatarPressed

    implicitHeight: 44

    QtObject {
        id: priv

        property bool hovered: false
        property bool cardShown: false
        property bool pinned: false
        property bool barrier: false

        function close() {
            hoverTimer.stop();
            pinned = false;
            hovered = false;
            cardShown = false;
            barrier = false;
        }
    }
    Timer {
        id: hoverTimer

        interval: 400
        onTriggered: {
            if (priv.hovered)
                priv.cardShown = true;
        }
    }
    Modal {
        width: parent.width
        height: parent.height
        anchor: ModalAnchor.End
        open: priv.pinned
        hovered: priv.cardShown
        barrier: priv.barrier
        onCloseRequested: priv.close()
        onEntered: {
            hoverTimer.stop();
            priv.hovered = true;
            priv.cardShown = true;
        }
        onExited: {
            priv.hovered = false;
            priv.cardShown = false;
        }
        content: Component {
            Rectangle {
                implicitWidth: cardView.implicitWidth
                implicitHeight: cardView.implicitHeight
                radius: 12
                color: AppTheme.surface
                border.width: 1
                border.color: AppTheme.outlineVariant
                clip: true

                DeviceCard {
                    id: cardView

                    anchors.fill: parent
                    scope: root.scope
                }
            }
        }

        AbstractButton {
            id: row

            width: root.width
            height: root.height
            hoverEnabled: true
            enabled: root.hasImei
            // The list is the Tab stop; its current row is drawn as focused.
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.ListItem
            Accessible.name: root.name
            Accessible.selected: root.selected
            onHoveredChanged: {
                if (hovered) {
                    priv.hovered = true;
                    hoverTimer.restart();
                } else if (!priv.pinned) {
                    priv.hovered = false;
                    hoverTimer.stop();
                    priv.cardShown = false;
                }
            }
            onClicked: root.tapped()

            background: Rectangle {
                radius: height / 2
                color: root.selected ? AppTheme.secondaryContainer : "transparent"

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
            // Children of the button, not its content item: they carry ids.
            Item {
                anchors.fill: parent
                DeviceAvatar {
                    id: avatar

                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    status: root.online ? 2 : 1
                    statusColor: root.statusColor
                    statusLabel: root.statusLabel
                    highlighted: root.selected
                    enabled: root.hasImei
                    focusPolicy: Qt.NoFocus
                    toolTipText: S.deviceDeviceInfo
                    onClicked: {
                        priv.barrier = true;
                        priv.pinned = true;
                        root.avatarPressed();
                    }
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 12
                    anchors.right: badge.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter

                    PlainText {
                        width: parent.width
                        text: root.name
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: AppTheme.titleSmall
                    }
                    PlainText {
                        width: parent.width
                        text: root.imei
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: AppTheme.onSurfaceVariant
                        font: CustomStyleExtension.code(AppTheme.bodySmall)
                    }
                }
                // The live badge: its live count is watched for devices with an IMEI, all
                // channels only while the badge shows.
                Loader {
                    id: badge

                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    active: root.hasImei
                    sourceComponent: Item {
                        implicitWidth: badgeLoader.implicitWidth
                        implicitHeight: badgeLoader.implicitHeight

                        LiveChannelCountModel {
                            id: liveChannels

                            imei: root.imei
                        }
                        Loader {
                            id: badgeLoader

                            active: liveChannels.liveCount > 0 && !priv.hovered
                            sourceComponent: Item {
                                implicitWidth: countBadge.implicitWidth
                                implicitHeight: countBadge.implicitHeight

                                ChannelCountModel {
                                    id: counts

                                    imei: root.imei
                                    liveCount: liveChannels.liveCount
                                }
                                LiveChannelCountBadge {
                                    id: countBadge

                                    liveText: counts.liveText
                                    totalText: counts.totalText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    onInUseChanged: {
        if (!inUse)
            priv.close();
    }
    Component.onDestruction: hoverTimer.stop()
}
