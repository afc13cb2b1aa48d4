import QtQuick
import Tolvex.Core.Widgets
import QtQuick.Templates as T

/// A hover popover placed against its anchor view (the Modal's children) in the nearest enclosing
/// ModalScope, or in the window's overlay outside every scope, above all other content there. It
/// is shown while open or hovered, fades in and out over 200 ms and stays placed for 200 ms after
/// it stops being shown. The owner keeps every flag: the Modal only reports pointer entry, exit and
/// taps on its barrier.
Item {
    id: root

    /// The owner opened the popover (shown at once, without fading in).
    property bool open: false
    /// The pointer is over the anchor view or the popover.
    property bool hovered: false
    /// A tap-to-close layer lies under the popover.
    property bool barrier: false
    property real padding: 0
    /// Builds the popover's content.
    property Component content: null
    property int anchor: ModalAnchor.End
    /// The item the popover and the barrier are placed in.
    // qmllint disable
    // Qt 6.4's qmllint types the window overlay as a plain object; it is the window's overlay item.
    property Item scope: priv.nearestScope ? priv.nearestScope : T.Overlay.overlay
    // qmllint enable

    /// The popover while it is placed, otherwise null.
    readonly property Item popover: placement.item as Item

    signal closeRequested()
    signal entered()
    signal exited()

    QtObject {
        id: priv

        /// Typed apart so that tooling sees the scope as an item.
        readonly property Item nearestScope: root.ModalScope.scope
    }

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    // The anchor's own geometry does not change when only an ancestor moves it. Followed only
    // while the popover is placed: a list of rows, each with its popover, scrolls without it.
    ScenePlaceWatch {
        id: anchorPlace
        item: presence.placed ? root : null
    }
    ModalPresence {
        id: presence
        visible: root.open
        hovered: root.hovered
    }

    Barrier {
        parent: root.scope
        anchors.fill: parent
        z: 999998
        active: root.barrier
        onCloseRequested: root.closeRequested()
    }

    Loader {
        id: placement

        parent: root.scope
        z: 999999
        active: presence.placed && root.scope !== null
        readonly property point position: {
            // Re-evaluated whenever the anchor, the popover or the scope change size or place.
            anchorPlace.revision; width; height;
            const scope = root.scope;
            if (!scope)
                return Qt.point(0, 0);
            const anchorRect = root.mapToItem(scope, 0, 0, root.width, root.height);
            return presence.position(anchorRect, Qt.size(width, height), Qt.size(scope.width, scope.height), root.anchor);
        }
        x: position.x
        y: position.y

        sourceComponent: Item {
            id: popover

            implicitWidth: contentLoader.implicitWidth + 2 * root.padding
            implicitHeight: contentLoader.height + 2 * root.padding
            opacity: presence.startOpacity
            Component.onCompleted: opacity = Qt.binding(() => presence.shown ? 1 : 0)

            Behavior on opacity {
                NumberAnimation {
                    duration: presence.closeDelay
                    easing.type: Easing.InOutQuad
                }
            }
            HoverHandler {
                onHoveredChanged: hovered ? root.entered() : root.exited()
            }
            Loader {
                id: contentLoader
                x: root.padding
                y: root.padding
                // Never past the scope: content taller than it is given the scope's height, within
                // which it scrolls.
                height: root.scope ? Math.min(implicitHeight, root.scope.height - 2 * root.padding) : implicitHeight
                sourceComponent: root.content
            }
        }
    }
}
