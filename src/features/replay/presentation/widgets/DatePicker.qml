import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live
import Tolvex.Features.Replay

/// The replay day's chip, highlighted while the day is not today; it opens a month calendar of
/// the last 365 days in which OK makes the picked day the replay day.
AbstractButton {
    id: root

    implicitWidth: chipRow.implicitWidth + 24
    implicitHeight: 32
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: picker.label
    onClicked: {
        picker.open();
        dialog.open();
    }

    ReplayDatePickerModel {
        id: picker
    }

    background: Rectangle {
        radius: 8
        color: picker.highlighted ? AppTheme.primaryContainer : "transparent"
        border.width: 1
        border.color: picker.highlighted ? AppTheme.primary : AppTheme.outlineVariant

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.onSurface
            opacity: root.down ? 0.12 : root.hovered ? 0.08 : 0
        }
        FocusRing {
            shown: root.visualFocus
            outlineRadius: parent.radius
        }
    }
    // Children of the chip, not its content item: they carry ids.
    Item {
        anchors.fill: parent

        Row {
            id: chipRow

            anchors.centerIn: parent
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xE935
                size: 18
                color: picker.highlighted ? AppTheme.onPrimaryContainer : AppTheme.primary
            }
            PlainText {
                objectName: "chipLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: picker.label
                font: AppTheme.labelLarge
                color: picker.highlighted ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
            }
        }
    }

    Popup {
        id: dialog

        /// The day marked in the calendar: [year, month from 0, day].
        property var marked: []

        function within(year, month, day) {
            const value = year * 10000 + month * 100 + day;
            const first = picker.firstDay, last = picker.lastDay;
            return first.length === 3 && value >= first[0] * 10000 + first[1] * 100 + first[2]
                && value <= last[0] * 10000 + last[1] * 100 + last[2];
        }

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 16
        width: 360
        onAboutToShow: {
            marked = picker.initialDay;
            if (marked.length === 3)
                months.positionViewAtIndex(monthModel.indexOf(marked[0], marked[1]), ListView.Beginning);
        }
        background: Rectangle {
            radius: 28
            color: AppTheme.surfaceContainerHigh
        }

        // The popup's content, not its content item: it carries ids.
        Column {
            width: dialog.availableWidth
            spacing: 8

            Item {
                width: parent.width
                height: 40

                ToolButton {
                    id: previous

                    anchors.left: parent.left
                    width: 40
                    height: 40
                    enabled: months.currentIndex > 0
                    Accessible.name: S.replayPrevious
                    onClicked: months.decrementCurrentIndex()
                    contentItem: SymbolIcon {
                        codePoint: 0xE5CB
                        size: 20
                        color: AppTheme.onSurfaceVariant
                        opacity: previous.enabled ? 1 : 0.38
                    }
                    background: Item {}
                }
                PlainText {
                    anchors.centerIn: parent
                    text: months.count > 0
                          ? Qt.locale(picker.localeName).standaloneMonthName(monthModel.monthAt(months.currentIndex))
                            + " " + monthModel.yearAt(months.currentIndex)
                          : ""
                    font: AppTheme.titleSmall
                }
                ToolButton {
                    id: next

                    anchors.right: parent.right
                    width: 40
                    height: 40
                    enabled: months.currentIndex < months.count - 1
                    Accessible.name: S.replayNext
                    onClicked: months.incrementCurrentIndex()
                    contentItem: SymbolIcon {
                        codePoint: 0xE5CC
                        size: 20
                        color: AppTheme.onSurfaceVariant
                        opacity: next.enabled ? 1 : 0.38
                    }
                    background: Item {}
                }
            }
            DayOfWeekRow {
                id: weekDays

                width: parent.width
                delegate: PlainText {
                    required property string shortName
                    horizontalAlignment: Text.AlignHCenter
                    text: shortName
                    font: AppTheme.bodySmall
                    color: AppTheme.onSurfaceVariant
                }
            }
            ListView {
                id: months

                width: parent.width
                height: 240
                clip: true
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                model: CalendarModel {
                    id: monthModel
                }
                delegate: MonthGrid {
                    id: grid

                    required property var model

                    month: model.month
                    year: model.year

                    width: months.width
                    height: months.height
                    Binding {
                        target: grid
                        property: "locale"
                        value: Qt.locale(picker.localeName)
                    }
                    delegate: AbstractButton {
                        id: day

                        required property var model
                        readonly property bool inMonth: model.month === grid.month
                        readonly property bool choosable: inMonth && dialog.within(model.year, model.month, model.day)
                        readonly property bool isMarked: dialog.marked.length === 3 && dialog.marked[0] === model.year
                            && dialog.marked[1] === model.month && dialog.marked[2] === model.day

                        enabled: choosable
                        opacity: inMonth ? 1 : 0
                        Accessible.name: model.day
                        onClicked: dialog.marked = [model.year, model.month, model.day]
                        contentItem: PlainText {
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: day.model.day
                            color: day.isMarked ? AppTheme.onPrimary
                                 : day.choosable ? (day.model.today ? AppTheme.primary : AppTheme.onSurface)
                                 : AppTheme.outline
                        }
                        background: Rectangle {
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height, 36)
                            height: width
                            radius: width / 2
                            color: day.isMarked ? AppTheme.primary : "transparent"
                            border.width: day.model.today && !day.isMarked ? 1 : 0
                            border.color: AppTheme.primary
                        }
                    }
                }
            }
            // Set by name: Qt 6.4's qmllint knows neither the locale nor the date type of the
            // calendar's properties, though the engine does.
            Binding {
                target: weekDays
                property: "locale"
                value: Qt.locale(picker.localeName)
            }
            Binding {
                target: monthModel
                property: "from"
                value: picker.firstDay.length === 3 ? new Date(picker.firstDay[0], picker.firstDay[1], 1) : new Date()
            }
            Binding {
                target: monthModel
                property: "to"
                value: picker.lastDay.length === 3 ? new Date(picker.lastDay[0], picker.lastDay[1], 1) : new Date()
            }
            LiveDialogActions {
                anchors.right: parent.right
                onCancelled: dialog.close()
                onConfirmed: {
                    if (dialog.marked.length === 3)
                        picker.pick(dialog.marked[0], dialog.marked[1], dialog.marked[2]);
                    dialog.close();
                }
            }
        }
    }
}
