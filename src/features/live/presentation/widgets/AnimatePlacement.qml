import QtQuick
import Tolvex.Features.Live

/// An empty card that enters once: after stagger × 100 ms it fades in over 200 ms while sliding
/// from 10 % of its height below (a row was added) or of its width to the right (a column).
Item {
    id: root

    required property int stagger
    /// The last addition was a row.
    required property bool rowAddition

    EmptyLivePlayerCard {
        id: card

        width: root.width
        height: root.height
        opacity: 0
        x: root.rowAddition ? 0 : root.width * 0.1
        y: root.rowAddition ? root.height * 0.1 : 0
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: Math.max(root.stagger, 0) * 100 }
        ParallelAnimation {
            NumberAnimation { target: card; property: "opacity"; to: 1; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: card; property: root.rowAddition ? "y" : "x"; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
    }
}
