import QtQuick
import Tolvex.Core.Widgets
import Tolvex.Core.Theme

/// Panels whose bodies expand and collapse under their headers. The list never changes a panel:
/// a tap on a panel's expand icon calls expansionCallback(index, !isExpanded) and the owner flips
/// the flag.
Item {
    id: root

    property list<CustomExpansionPanel> panels
    /// function(index, expanded); without it no expand icon is shown.
    property var expansionCallback: null
    property int animationDuration: 200
    /// Margin under the header of an expanded panel.
    property real expandedHeaderPadding: 4
    property color dividerColor: AppTheme.onSurfaceVariant
    property color expandIconColor: AppTheme.onSurfaceVariant
    property real materialGapSize: 0
    /// Assistive labels of the expand icon: what a tap does when expanded and when collapsed.
    property string expandedHint: ""
    property string collapsedHint: ""

    readonly property var expandedFlags: {
        const flags = [];
        for (let i = 0; i < panels.length; ++i)
            flags.push(panels[i].isExpanded);
        return flags;
    }
    readonly property var legacyCurve: [0.4, 0, 0.2, 1, 1, 1]

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width

        Repeater {
            model: root.panels

            Column {
                id: slice

                required property int index
                required property var modelData
                readonly property bool expanded: modelData.isExpanded

                objectName: "panel" + index
                width: column.width

                Item {
                    objectName: "gapBefore"
                    readonly property bool present: ExpansionLayout.gapBefore(slice.index, root.expandedFlags)
                    width: parent.width
                    height: present ? root.materialGapSize : 0
                    Behavior on height { NumberAnimation { duration: root.animationDuration; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve } }
                }
                Rectangle {
                    objectName: "divider"
                    width: parent.width
                    height: 1
                    visible: ExpansionLayout.dividerBefore(slice.index, root.expandedFlags)
                    color: root.dividerColor
                }
                Item {
                    objectName: "headerRow"
                    width: parent.width
                    height: Math.max(44, headerLoader.implicitHeight, expandIcon.visible ? expandIcon.height : 0) + bottomMargin
                    property real bottomMargin: slice.expanded ? root.expandedHeaderPadding : 0
                    Behavior on bottomMargin { NumberAnimation { duration: root.animationDuration; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve } }

                    Loader {
                        id: headerLoader
                        objectName: "header"
                        anchors.left: parent.left
                        anchors.right: expandIcon.visible ? expandIcon.left : parent.right
                        height: parent.height - parent.bottomMargin
                        sourceComponent: slice.modelData.headerBuilder
                    }
                    Item {
                        id: expandIcon
                        objectName: "expandIcon"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.topMargin: (parent.height - parent.bottomMargin - height) / 2
                        width: 44
                        height: 44
                        visible: typeof root.expansionCallback === "function"
                        Accessible.role: Accessible.Button
                        Accessible.name: slice.expanded ? root.expandedHint : root.collapsedHint

                        SymbolIcon {
                            anchors.centerIn: parent
                            codePoint: 0xE5CF
                            color: root.expandIconColor
                            rotation: slice.expanded ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: root.animationDuration; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve } }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.expansionCallback(slice.index, !slice.expanded)
                        }
                    }
                }
                Item {
                    objectName: "body"
                    width: parent.width
                    height: slice.expanded ? bodyLoader.implicitHeight : 0
                    clip: true
                    Behavior on height { NumberAnimation { duration: root.animationDuration; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve } }

                    Loader {
                        id: bodyLoader
                        width: parent.width
                        sourceComponent: slice.modelData.body
                        opacity: slice.expanded ? 1 : 0
                        visible: opacity > 0
                        // The body fades along the last 60% of the time, the empty placeholder
                        // (nothing) along the first 60%.
                        Behavior on opacity {
                            SequentialAnimation {
                                PauseAnimation { duration: root.animationDuration * 0.4 }
                                NumberAnimation { duration: root.animationDuration * 0.6; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve }
                            }
                        }
                    }
                }
                Item {
                    objectName: "gapAfter"
                    readonly property bool present: ExpansionLayout.gapAfter(slice.index, root.expandedFlags)
                    width: parent.width
                    height: present ? root.materialGapSize : 0
                    Behavior on height { NumberAnimation { duration: root.animationDuration; easing.type: Easing.Bezier; easing.bezierCurve: root.legacyCurve } }
                }
            }
        }
    }
}
