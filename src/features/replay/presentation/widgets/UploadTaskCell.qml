import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// One cell of the task table: its content inside the row's context-menu region. The menu offers
/// what the task allows: Download and Copy Link for an uploaded file, Cancel for an active task,
/// Remove for one that ended without file.
Item {
    id: cell

    /// The cell's content.
    default property alias content: region.content
    /// The region that shows the row's menu.
    readonly property alias region: region

    required property UploadTaskListModel taskList
    required property int row
    required property int column
    required property string taskId
    required property string statusGroup
    required property real barValue
    required property bool indeterminate
    required property string progressText
    required property bool isFailed
    required property bool canDownload
    required property bool canStop
    required property bool canRemove
    required property string cellText
    /// The table's keyboard row, whose Enter and Menu key this cell's row takes.
    property ListCursor cursor: null
    /// The keyboard is on this cell's row.
    property bool current: false

    implicitWidth: region.implicitWidth
    implicitHeight: region.implicitHeight

    Rectangle {
        anchors.fill: parent
        color: cell.current ? AppTheme.secondaryContainer : cell.row % 2 ? AppTheme.surfaceContainer : "transparent"
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
    }

    ContextMenuRegion {
        id: region
        anchors.fill: parent
        menu: cell.canDownload || cell.canStop || cell.canRemove ? rowMenu : null
    }
    // The row's first cell answers the keys for its row: its only action is its menu.
    Connections {
        target: cell.cursor
        enabled: cell.column === 0

        function onActivated(index: int): void {
            cell.openMenuOf(index);
        }
        function onMenuRequested(index: int): void {
            cell.openMenuOf(index);
        }
    }
    function openMenuOf(index: int): void {
        if (index === cell.row)
            region.openAt(cell.mapToGlobal(0, cell.height), true);
    }
    Component {
        id: rowMenu

        ThemedMenu {
            id: menu

            OptionalMenuItem {
                text: S.replayDownload
                offered: cell.canDownload
                onTriggered: {
                    const id = cell.taskId;
                    const list = cell.taskList;
                    AppRouter.pushNamed("/download/task-create-confirm", {}, list.taskJson(id), confirmed => {
                        if (confirmed === true)
                            list.startDownload(id);
                    });
                }
            }
            OptionalMenuItem {
                text: S.replayCopyLink
                offered: cell.canDownload
                onTriggered: cell.taskList.copyLink(cell.taskId)
            }
            OptionalMenuItem {
                text: S.commonCancel
                offered: cell.canStop
                onTriggered: cell.taskList.stopTask(cell.taskId)
            }
            OptionalMenuItem {
                text: S.replayRemove
                offered: cell.canRemove
                onTriggered: cell.taskList.removeTask(cell.taskId)
            }
        }
    }
}
