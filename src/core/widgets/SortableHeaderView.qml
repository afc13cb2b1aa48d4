import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The headings of a TableView over a SortableTableModel: each heading shows the model's
/// header text aligned as its column, and a tap on a sortable one sorts by it (ascending first,
/// reversed on the next tap); the sorted column shows an arrow for its direction.
///
///     SortableHeaderView { syncView: table; sortModel: tasks }
HorizontalHeaderView {
    id: root

    required property SortableTableModel sortModel

    implicitHeight: 48
    clip: true

    delegate: Item {
        id: heading

        required property string display
        required property int column

        readonly property bool sortable: root.sortModel.isSortable(column)
        readonly property bool sorted: root.sortModel.sortColumn === column
        readonly property int alignment: root.sortModel.columnAlignment(column)

        implicitWidth: label.implicitWidth + (sortable ? 22 : 0) + 16
        implicitHeight: 48
        Accessible.role: Accessible.ColumnHeader
        Accessible.name: display

        Row {
            x: heading.alignment & Qt.AlignRight ? heading.width - 8 - width
             : heading.alignment & Qt.AlignHCenter ? (heading.width - width) / 2 : 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            layoutDirection: heading.alignment & Qt.AlignRight ? Qt.RightToLeft : Qt.LeftToRight

            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: heading.display
                textFormat: Text.PlainText
                font: AppTheme.titleSmall
                color: AppTheme.onSurface
                elide: Text.ElideRight
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: heading.sortable
                opacity: heading.sorted ? 1 : 0
                codePoint: heading.sorted && !root.sortModel.sortAscending ? 0xE5DB : 0xE5D8
                size: 18
                color: AppTheme.onSurfaceVariant
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
        TapHandler {
            enabled: heading.sortable
            onTapped: root.sortModel.sortBy(heading.column)
        }
    }
}
