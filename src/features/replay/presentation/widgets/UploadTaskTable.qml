import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The task table: sortable headings over one row per task; a secondary click on any cell, or
/// the row's More button, opens the row's menu. The menu's items call the task list with the
/// task's id. The table is one Tab stop: the arrows move its current row, and Enter or the Menu
/// key opens that row's menu.
Item {
    id: root

    required property UploadTaskTableModel tasks
    required property UploadTaskListModel taskList
    /// The table's current row while the table has the keyboard, otherwise -1.
    readonly property int keyboardRow: table.activeFocus ? rowCursor.currentIndex : -1

    QtObject {
        id: priv

        /// Natural widths of Status, Channel, Segment, Progress, Size and Actions; stretched to fill.
        readonly property var widths: [120, 150, 170, 180, 100, 80]
        readonly property real natural: widths.reduce((sum, w) => sum + w, 0)

        function width(column: int): real {
            return priv.widths[column] * Math.max(1, table.width / priv.natural);
        }
    }

    ListCursor {
        id: rowCursor

        count: table.rows
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && table.activeFocus)
                table.positionViewAtRow(currentIndex, TableView.Contain);
        }
    }
    SortableHeaderView {
        id: header
        syncView: table
        sortModel: root.tasks
        width: parent.width
        Accessible.name: S.replayUploadTasks
    }
    TableView {
        id: table

        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: root.tasks
        reuseItems: false
        boundsBehavior: Flickable.StopAtBounds
        columnWidthProvider: column => priv.width(column)
        rowHeightProvider: () => 52
        onWidthChanged: forceLayout()
        activeFocusOnTab: true
        Accessible.role: Accessible.Table
        Accessible.name: S.replayUploadTasks
        Keys.onPressed: event => event.accepted = rowCursor.press(event.key, event.modifiers)
        ScrollBar.vertical: OverflowScrollBar {}
        ScrollBar.horizontal: OverflowScrollBar {}

        // One delegate for every column: each cell shows the part its column needs.
        delegate: UploadTaskCell {
            id: cell

            taskList: root.taskList
            cursor: rowCursor
            current: row === root.keyboardRow

            Item {
                implicitHeight: 32

                UploadStatusChip {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: cell.column === UploadTaskTableModel.StatusColumn
                    label: cell.cellText
                    group: cell.statusGroup
                }
                UploadProgressCell {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    visible: cell.column === UploadTaskTableModel.ProgressColumn
                    value: cell.barValue
                    indeterminate: cell.indeterminate
                    failed: cell.isFailed
                    label: cell.progressText
                }
                RowMoreButton {
                    anchors.centerIn: parent
                    visible: cell.column === UploadTaskTableModel.ActionsColumn
                    region: cell.region
                    toolTipText: S.uploadMoreActions
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    visible: cell.column === UploadTaskTableModel.ChannelColumn
                             || cell.column === UploadTaskTableModel.SegmentColumn
                             || cell.column === UploadTaskTableModel.SizeColumn
                    text: cell.cellText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: cell.column === UploadTaskTableModel.SizeColumn ? Text.AlignRight : Text.AlignLeft
                    ToolTip.visible: hover.hovered && truncated
                    ToolTip.delay: 500
                    ToolTip.text: text

                    HoverHandler {
                        id: hover
                    }
                }
            }
        }
    }
}
