import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Downloader

/// The downloads section (route "/download-task-list"): the filter panel beside the table of
/// every download task, or the filter's empty view; each row has its context menu.
FocusScope {
    id: root

    /// The table's current row while the table has the keyboard, otherwise -1.
    readonly property int keyboardRow: table.activeFocus ? rowCursor.currentIndex : -1

    Accessible.role: Accessible.Pane
    Accessible.name: S.featureDownloads

    DownloadTaskTableViewModel {
        id: downloads
    }
    // The table is one Tab stop: the arrows move its current row, Enter acts as a click on it and
    // the Menu key opens its menu.
    ListCursor {
        id: rowCursor

        count: table.rows
        onCurrentIndexChanged: {
            if (currentIndex >= 0 && table.activeFocus)
                table.positionViewAtRow(currentIndex, TableView.Contain);
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenHeader {
            Layout.fillWidth: true
            title: S.featureDownloads
            leading: SymbolIcon {
                codePoint: 0xF090
                size: 24
                color: AppTheme.onSurface
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.outlineVariant
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Column {
                Layout.preferredWidth: 180
                Layout.fillHeight: true
                topPadding: 12
                spacing: 2

                Text {
                    leftPadding: 16
                    bottomPadding: 8
                    text: S.downloadTaskPanelTitle
                    textFormat: Text.PlainText
                    font: AppTheme.titleSmall
                    color: AppTheme.onSurfaceVariant
                }
                Repeater {
                    model: [
                        { icon: 0xE5D2, label: S.downloadAllItems },
                        { icon: 0xF090, label: S.downloadRunning },
                        { icon: 0xE034, label: S.downloadPaused },
                        { icon: 0xE5CA, label: S.downloadCompleted },
                        { icon: 0xE000, label: S.downloadIncomplete }
                    ]
                    delegate: ItemDelegate {
                        id: tile

                        required property var modelData
                        required property int index
                        readonly property bool chosen: downloads.filter === index
                        readonly property int count: downloads.counts[index] ?? 0

                        width: 172
                        x: 4
                        height: 40
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: modelData.label
                        onClicked: downloads.filter = index
                        background: Rectangle {
                            radius: 20
                            color: tile.chosen ? AppTheme.secondaryContainer
                                 : tile.hovered ? AppTheme.surfaceContainerHigh : "transparent"

                            FocusRing {
                                shown: tile.visualFocus
                                outlineRadius: parent.radius
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            SymbolIcon {
                                Layout.leftMargin: 4
                                codePoint: tile.modelData.icon
                                size: 20
                                color: tile.chosen ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                            }
                            Text {
                                Layout.fillWidth: true
                                text: tile.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                // Longer labels (Turkish "Tamamlanmayan") shrink rather than
                                // cut, so that no two tiles read alike.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                font.pixelSize: AppTheme.labelLarge.pixelSize
                                font.bold: tile.chosen
                                color: tile.chosen ? AppTheme.onSecondaryContainer : AppTheme.onSurface
                            }
                            Rectangle {
                                visible: tile.count > 0
                                Layout.preferredWidth: Math.max(20, String(tile.count).length * 8 + 10)
                                Layout.preferredHeight: 20
                                radius: 10
                                color: AppTheme.primary
                                Text {
                                    anchors.centerIn: parent
                                    text: tile.count
                                    textFormat: Text.PlainText
                                    font: AppTheme.labelSmall
                                    color: AppTheme.onPrimary
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                color: AppTheme.outlineVariant
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                EmptyView {
                    anchors.fill: parent
                    visible: downloads.empty && downloads.failure.length === 0
                    icon: 0xF090
                    title: downloads.emptyTitle
                    subtitle: downloads.emptySubtitle
                    footer: downloads.keptAside
                }
                // The task list cannot be read: its file stays as it is until the operator
                // chooses to start a new list beside it.
                EmptyView {
                    objectName: "downloadsFailure"
                    anchors.fill: parent
                    visible: downloads.failure.length > 0
                    icon: 0xE000
                    title: S.downloadTasksUnreadable
                    subtitle: downloads.failure
                    refreshIcon: 0xE5D5
                    refreshLabel: S.downloadStartNewTaskList
                    refreshAction: () => downloads.startAfresh()
                }

                SortableHeaderView {
                    id: header
                    visible: !downloads.empty
                    width: parent.width
                    syncView: table
                    sortModel: downloads.table
                }
                TableView {
                    id: table

                    readonly property var widths: downloads.table.columnWidths(table.width)

                    visible: !downloads.empty
                    anchors.top: header.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    clip: true
                    model: downloads.table
                    boundsBehavior: Flickable.StopAtBounds
                    columnWidthProvider: column => table.widths[column]
                    onWidthsChanged: table.forceLayout()
                    rowHeightProvider: () => 56
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Table
                    Accessible.name: S.featureDownloads
                    Keys.onPressed: event => event.accepted = rowCursor.press(event.key, event.modifiers)
                    ScrollBar.vertical: OverflowScrollBar {}
                    ScrollBar.horizontal: OverflowScrollBar {}

                    delegate: DownloadTaskCell {
                        table: downloads
                        cursor: rowCursor
                        current: row === root.keyboardRow
                    }
                }
            }
        }
    }
}
