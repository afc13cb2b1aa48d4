import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews
import Tolvex.Features.Replay

/// The replay section: a header naming the selected channel's day, the 16:9 player card and,
/// with a channel selected, the day chip, the upload tasks button and the day's segments.
FocusScope {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.featureReplay

    ReplayScreenModel {
        id: screen
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surfaceContainerLow
    }

    ScreenHeader {
        id: header

        width: parent.width
        title: screen.title
        leading: leadingView

        TonalButton {
            objectName: "preferencesButton"
            iconCodePoint: 0xE8B8
            text: S.replayPreferences
            enabled: !screen.nodeLoading
            onClicked: AppRouter.push("/replay-settings")
        }
    }
    Item {
        id: leadingView

        implicitWidth: screen.avatar ? avatar.implicitWidth : replayIcon.implicitWidth
        implicitHeight: screen.avatar ? avatar.implicitHeight : replayIcon.implicitHeight
        width: implicitWidth
        height: implicitHeight

        SymbolIcon {
            id: replayIcon
            anchors.centerIn: parent
            visible: !screen.avatar
            codePoint: 0xE8B3
            size: 20
            filled: true
            color: AppTheme.onSurface
        }
        DeviceAvatar {
            id: avatar
            objectName: "headerAvatar"
            anchors.centerIn: parent
            visible: screen.avatar
            size: 16
            highlighted: true
            status: screen.online ? 2 : 1
            statusColor: screen.statusColor
            statusLabel: screen.statusLabel
            // Pressing it does nothing: it tells whether the device is online.
            Accessible.name: screen.statusLabel
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.outlineVariant
    }

    ReplayScreenLayout {
        id: layout
        width: root.width
        height: root.height - divider.y - divider.height
        columnShown: screen.channelSelected
    }

    Item {
        id: cardArea

        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right

        Rectangle {
            id: card

            objectName: "playerCard"
            x: layout.cardX
            y: 16
            width: layout.cardWidth
            height: width * 9 / 16
            visible: width > 0
            radius: 16
            color: AppTheme.surfaceContainer
            clip: true

            FadeBox {
                anchors.fill: parent
                sourceComponent: screen.card === "noChannel" ? selectChannel
                               : screen.card === "noSegment" ? selectSegment
                               : screen.card === "nodeLoading" ? fetchingNodes
                               : screen.card === "player" ? player : failed
            }
        }
    }

    Column {
        id: column

        anchors.top: divider.bottom
        anchors.topMargin: layout.columnTop
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: layout.columnWidth
        visible: screen.channelSelected

        // In a narrow column the upload tasks button goes under the day chip.
        Flow {
            id: tools

            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            spacing: 8

            // On the button's middle line.
            Item {
                width: dayChip.width
                height: 40

                DatePicker {
                    id: dayChip
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            TonalButton {
                iconCodePoint: 0xF09B
                text: S.replayUploadTasks
                onClicked: AppRouter.push("/upload-task-list")
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
        PlainText {
            objectName: "uploadFailure"
            x: 16
            width: parent.width - 32
            topPadding: 8
            visible: text.length > 0
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: screen.uploadFailure
            color: AppTheme.error
        }
        Loader {
            width: parent.width
            height: column.height - y
            // Made once a channel is selected and kept while one is, also while the section or
            // this page is not shown: the chosen order, the scroll position and the rows survive
            // new days and channels, another section and the full-screen page.
            active: screen.channelSelected
            sourceComponent: ReplayList {
                channel: screen.channel
            }
        }
    }

    Component {
        id: selectChannel
        CardMessage {
            subtitle: S.replaySelectDeviceChannel
        }
    }
    Component {
        id: selectSegment
        CardMessage {
            subtitle: S.replaySelectVideoSegment
        }
    }
    Component {
        id: fetchingNodes
        Item {
            ReplayLoadingView {
                anchors.fill: parent
                text: S.replayFetchingNodes
            }
            InertControlsBar {}
        }
    }
    Component {
        id: failed
        Item {
            PlainText {
                objectName: "cardError"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.cardError
            }
        }
    }
    Component {
        id: player
        ReplayPlayerLoadingWrapper {
            imei: screen.imei
            channelId: screen.channelId
        }
    }

    /// An empty-state card: the stored-video title over subtitle, scaled down to fit above the
    /// control bar, which never covers its words.
    component CardMessage: Item {
        id: message

        property string subtitle

        Item {
            width: parent.width
            height: Math.max(0, bar.y - 8)

            EmptyView {
                anchors.centerIn: parent
                scale: Math.min(1, parent.height / Math.max(1, implicitHeight), parent.width / Math.max(1, implicitWidth))
                icon: 0xE8B3
                title: S.replayWatchStoredVideo
                subtitle: message.subtitle
            }
        }
        InertControlsBar {
            id: bar
        }
    }
}
