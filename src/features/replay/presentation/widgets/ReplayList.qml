import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Replay

/// The selected day's segments of one channel under a header with the sort button; loading,
/// failure and an empty day cross-fade with the list.
Item {
    id: root

    required property replayChannel channel

    ReplayListModel {
        id: segments
        channel: root.channel
    }

    Item {
        id: header

        width: parent.width
        height: 48

        PlainText {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: S.replaySegments
            font: AppTheme.titleSmall
            Accessible.role: Accessible.Heading
        }
        ToolButton {
            id: sort

            objectName: "sortButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: segments.descending ? S.replaySortDescending : S.replaySortAscending
            Accessible.name: ToolTip.text
            onClicked: segments.toggleSort()
            contentItem: SymbolIcon {
                codePoint: segments.descending ? 0xE5DB : 0xE5D8
                size: 20
                color: AppTheme.onSurfaceVariant
            }
            background: Rectangle {
                radius: width / 2
                color: AppTheme.onSurface
                opacity: sort.down ? 0.12 : sort.hovered ? 0.08 : 0
            }
        }
    }
    FadeBox {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: segments.phase === "loading" ? loading
                       : segments.phase === "error" ? failed
                       : segments.phase === "empty" ? empty : rowList
    }

    Component {
        id: loading
        LoadingView {
            icon: 0xE8B3
            title: S.commonLoading
        }
    }
    Component {
        id: failed
        Item {
            PlainText {
                objectName: "errorText"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: segments.errorText
            }
        }
    }
    Component {
        id: empty
        EmptyView {
            icon: 0xE8B3
            title: S.replayNoVideoSegmentsDuringThisTime
            subtitle: S.replaySelectAnotherTime
        }
    }
    Component {
        id: rowList
        // One Tab stop: the arrows move the current row, Enter plays it, and Tab goes on to its
        // Upload button.
        ListView {
            id: rows

            objectName: "segmentList"
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            model: segments.rows
            activeFocusOnTab: true
            keyNavigationEnabled: false
            // The keyboard's row is the cursor's: a current item of the view would take the focus.
            currentIndex: -1
            Accessible.role: Accessible.List
            Accessible.name: S.replaySegments
            Keys.onPressed: event => event.accepted = rowCursor.press(event.key, event.modifiers)
            ScrollBar.vertical: ScrollBar {}
            delegate: ReplayItem {
                width: ListView.view.width
                height: 44
                list: segments
                current: rows.activeFocus && index === rowCursor.currentIndex
            }

            ListCursor {
                id: rowCursor

                count: rows.count
                onCurrentIndexChanged: {
                    if (currentIndex >= 0)
                        rows.positionViewAtIndex(currentIndex, ListView.Contain);
                }
                onActivated: index => segments.select(index)
            }
        }
    }
}
