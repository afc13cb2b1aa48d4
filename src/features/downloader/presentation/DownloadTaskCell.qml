import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Downloader

/// One cell of the download table, by its column; every cell opens the row's menu on a
/// secondary click, and a primary click opens the file when Open is offered. The menu's items
/// and actions are those of the view model's open row menu.
ContextMenuRegion {
    id: cell

    required property DownloadTaskTableViewModel table
    required property int row
    required property int column
    required property string taskId
    required property string statusLabel
    required property string chipColor
    required property string deviceName
    required property string deviceId
    required property string channelName
    required property string segment
    required property int barState
    required property real barValue
    required property string barColor
    required property string progressLabel
    required property string size
    required property string notice
    /// The table's keyboard row, whose Enter and Menu key this cell's row takes.
    property ListCursor cursor: null
    /// The keyboard is on this cell's row.
    property bool current: false

    // The view model holds the task the menu acts on, and closes the menu when that task leaves
    // its row: the table hands this cell on to other rows as they move, sort and leave the filter.
    onMenuShown: shown => cell.table.menu.openOn(cell.taskId, shown)

    function roleColour(role: string): color {
        switch (role) {
        case "primary": return AppTheme.primary;
        case "secondary": return AppTheme.secondary;
        case "tertiary": return AppTheme.tertiary;
        case "error": return AppTheme.error;
        default: return AppTheme.outline;
        }
    }

    implicitHeight: 56
    menu: Component {
        ThemedMenu {
            id: menu
            readonly property DownloadRowMenu held: cell.table.menu
            OptionalMenuItem { text: S.downloadOpen; offered: menu.held.canOpen; onTriggered: menu.held.choose(DownloadRowMenu.Open) }
            OptionalMenuItem { text: S.downloadShowInFileManager; offered: menu.held.canShowInFolder; onTriggered: menu.held.choose(DownloadRowMenu.ShowInFolder) }
            OptionalMenuItem { text: S.downloadPause; offered: menu.held.canPause; onTriggered: menu.held.choose(DownloadRowMenu.Pause) }
            OptionalMenuItem { text: S.downloadResume; offered: menu.held.canResume; onTriggered: menu.held.choose(DownloadRowMenu.Resume) }
            OptionalMenuItem { text: S.downloadRetryMosaic; offered: menu.held.canRetryMosaic; onTriggered: menu.held.choose(DownloadRowMenu.RetryMosaic) }
            OptionalMenuItem { text: S.downloadCancel; offered: menu.held.canCancel; onTriggered: menu.held.choose(DownloadRowMenu.Cancel) }
            MenuItem { text: S.downloadCopyLink; onTriggered: menu.held.choose(DownloadRowMenu.CopyLink) }
            OptionalMenuItem { text: S.downloadRemove; offered: menu.held.canRemove; onTriggered: menu.held.choose(DownloadRowMenu.Remove) }
        }
    }

    Item {
        implicitHeight: 56

        Rectangle {
            anchors.fill: parent
            anchors.margins: -8
            color: cell.current ? AppTheme.secondaryContainer : rowHover.hovered ? AppTheme.surfaceContainerLow : "transparent"
        }
        // The row's first cell answers the keys for its row.
        Connections {
            target: cell.cursor
            enabled: cell.column === 0

            function onActivated(index: int): void {
                if (index === cell.row)
                    cell.table.activate(cell.taskId);
            }
            function onMenuRequested(index: int): void {
                if (index === cell.row)
                    cell.openAt(cell.mapToGlobal(0, cell.height), true);
            }
        }
        HoverHandler { id: rowHover }
        TapHandler {
            onTapped: cell.table.activate(cell.taskId)
        }

        // Status chip, and below it why the latest Open or Show in File Manager did nothing
        Text {
            id: noticeText
            visible: cell.column === 0 && cell.notice.length > 0
            anchors.top: chip.bottom
            anchors.topMargin: 2
            width: parent.width
            text: cell.notice
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: AppTheme.labelSmall
            color: AppTheme.error
            HoverHandler { id: noticeHover }
            ToolTip.visible: noticeHover.hovered && noticeText.visible
            ToolTip.delay: 500
            ToolTip.text: text
        }
        Rectangle {
            id: chip
            visible: cell.column === 0
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: noticeText.visible ? -8 : 0
            width: chipText.implicitWidth + 16
            height: 24
            radius: 12
            color: Qt.alpha(cell.roleColour(cell.chipColor), 0.14)
            border.width: 1
            border.color: cell.roleColour(cell.chipColor)
            Text {
                id: chipText
                anchors.centerIn: parent
                text: cell.statusLabel
                // Named, so that assistive tools are told when the status changes.
                Accessible.name: text
                textFormat: Text.PlainText
                font: AppTheme.labelSmall
                color: cell.roleColour(cell.chipColor)
            }
        }
        // Device
        Column {
            visible: cell.column === 1
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            Text {
                width: parent.width
                text: cell.deviceName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: AppTheme.bodyMedium
                color: AppTheme.onSurface
            }
            Text {
                width: parent.width
                text: cell.deviceId
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: CustomStyleExtension.code(AppTheme.bodySmall)
                color: AppTheme.onSurfaceVariant
            }
            HoverHandler { id: deviceHover }
            ToolTip.visible: deviceHover.hovered && cell.column === 1
            ToolTip.delay: 500
            ToolTip.text: cell.deviceName + S.commonSplitSymbol + cell.deviceId
        }
        // Channel and segment
        Text {
            visible: cell.column === 2 || cell.column === 3
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            text: cell.column === 2 ? cell.channelName : cell.segment
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: AppTheme.bodyMedium
            color: AppTheme.onSurface
            HoverHandler { id: textHover }
            ToolTip.visible: textHover.hovered && (cell.column === 2 || cell.column === 3)
            ToolTip.delay: 500
            ToolTip.text: text
        }
        // Progress
        RowLayout {
            visible: cell.column === 4
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 8
            TaskProgressBar {
                id: bar
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                value: cell.barValue
                indeterminate: cell.barState === 0
                fillColor: cell.roleColour(cell.barColor)
            }
            Text {
                Layout.preferredWidth: 40
                horizontalAlignment: Text.AlignRight
                text: cell.progressLabel
                textFormat: Text.PlainText
                font: AppTheme.labelSmall
                color: AppTheme.onSurfaceVariant
            }
        }
        // Size
        Text {
            visible: cell.column === 5
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: cell.size
            textFormat: Text.PlainText
            font: AppTheme.bodyMedium
            color: AppTheme.onSurface
        }
        // Actions
        RowMoreButton {
            visible: cell.column === 6
            anchors.centerIn: parent
            region: cell
            toolTipText: S.downloadMoreActions
        }
    }
}
