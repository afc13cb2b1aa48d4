import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.qmlmodels
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The task table: sortable headings over one row per task; a secondary click on any cell, or
/// the row's More button, opens the row's menu. The menu's items call the task list with the
/// task's id.
Item {
    id: root

    required property UploadTaskTableModel tasks
    required property UploadTaskListModel taskList

    QtObject {
        id: priv

        /// Natural widths of Status, Channel, Segment, Progress, Size and Actions; stretched to fill.
        readonly property var widths: [128, 160, 176, 180, 104, 72]
        readonly property real natural: widths.reduce((sum, w) => sum + w, 0)

        function width(column: int): real {
            return priv.widths[column] * Math.max(1, table.width / priv.natural);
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
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        delegate: DelegateChooser {
            DelegateChoice {
                column: 0
                UploadTaskCell {
                    id: statusCell
                    taskList: root.taskList

                    Item {
                        implicitHeight: chip.implicitHeight
                        UploadStatusChip {
                            id: chip
                            label: statusCell.cellText
                            group: statusCell.statusGroup
                        }
                    }
                }
            }
            DelegateChoice {
                column: 3
                UploadTaskCell {
                    id: progressCell
                    taskList: root.taskList

                    UploadProgressCell {
                        value: progressCell.barValue
                        indeterminate: progressCell.indeterminate
                        failed: progressCell.isFailed
                        label: progressCell.progressText
                    }
                }
            }
            DelegateChoice {
                column: 5
                UploadTaskCell {
                    id: actionsCell
                    taskList: root.taskList

                    Item {
                        implicitHeight: 32
                        RowMoreButton {
                            anchors.centerIn: parent
                            region: actionsCell.region
                            toolTipText: S.uploadMoreActions
                        }
                    }
                }
            }
            DelegateChoice {
                UploadTaskCell {
                    id: textCell
                    taskList: root.taskList

                    PlainText {
                        text: textCell.cellText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: root.tasks.columnAlignment(textCell.column) & Qt.AlignRight
                                             ? Text.AlignRight : Text.AlignLeft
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
}
