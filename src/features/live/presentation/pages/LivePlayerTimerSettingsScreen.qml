import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The watching-timer dialog of "/live-player-timer-settings" for the selected channel: a
/// duration of 0 (no limit) to 60 minutes in steps of 5, applied by OK.
Rectangle {
    id: root

    /// Return and Enter press OK when no other button has the focus.
    readonly property Item confirmButton: dialogActions.confirmButton
    implicitWidth: 480
    implicitHeight: content.implicitHeight
    color: AppTheme.surface
    radius: 28
    clip: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.liveTimer

    LiveTimerSettingsModel {
        id: timer
    }

    Column {
        id: content

        width: parent.width

        DialogHeader {
            width: parent.width
            codePoint: 0xE425
            title: S.liveTimer
            onCloseRequested: AppRouter.pop()
        }
        Item {
            width: parent.width
            height: 152

            Rectangle {
                anchors.fill: parent
                anchors.margins: 16
                radius: 16
                clip: true
                color: AppTheme.primaryContainer

                AnimatedMesh {
                    anchors.fill: parent
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    SlidingLabel {
                        objectName: "hours"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: timer.wholeHours > 0
                        value: timer.wholeHours
                        digits: 2
                        label: S.commonHours
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: timer.wholeHours > 0
                        text: ":"
                        font.family: AppTheme.headlineSmall.family
                        font.pixelSize: AppTheme.headlineSmall.pixelSize
                        font.weight: Font.Light
                        color: AppTheme.onPrimaryContainer
                        opacity: 0.6
                    }
                    SlidingLabel {
                        objectName: "minutes"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: timer.minutes > 0
                        value: timer.minutesInHour
                        digits: 2
                        label: timer.minutes > 0 ? S.commonMinutes : S.commonNoLimit
                    }
                }
            }
        }
        Column {
            x: 24
            width: parent.width - 48
            spacing: 4
            bottomPadding: 16

            Slider {
                id: slider
                width: parent.width
                from: 0
                to: 60
                stepSize: 5
                snapMode: Slider.SnapAlways
                value: timer.minutes
                Accessible.name: S.liveTimer
                onMoved: timer.minutes = Math.trunc(value)
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: timer.durationText
                color: AppTheme.onSurfaceVariant
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppTheme.outlineVariant }
        Item {
            width: parent.width
            height: 72
            LiveDialogActions {
                id: dialogActions

                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                onCancelled: AppRouter.pop()
                onConfirmed: {
                    timer.confirm();
                    AppRouter.pop();
                }
            }
        }
    }
}
