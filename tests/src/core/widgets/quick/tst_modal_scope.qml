import QtQuick
import QtQuick.Templates as T
import QtTest
import Tolvex.Core.Widgets

Item {
    id: page
    width: 800
    height: 600

    readonly property Item overlay: T.Overlay.overlay

    Modal {
        id: outside
        open: true
        content: Item { implicitWidth: 10; implicitHeight: 10 }
    }

    ModalScope {
        id: outer
        anchors.fill: parent

        Item {
            id: holder

            Modal {
                id: inOuter
                open: true
                content: Item { implicitWidth: 10; implicitHeight: 10 }
            }
        }

        ModalScope {
            id: inner
            width: 400
            height: 300

            Item {
                Modal {
                    id: inInner
                    open: true
                    content: Item { implicitWidth: 10; implicitHeight: 10 }
                }
            }
        }
    }

    TestCase {
        name: "ModalScope"
        when: windowShown

        // The item the popover is drawn in: the popover lies in its placement, which lies there.
        function placedIn(modal: Item): Item {
            return modal.popover.parent.parent;
        }

        function test_placement_data() {
            return [
                { tag: "outside every scope", modal: outside, scope: page.overlay },
                { tag: "inside a scope", modal: inOuter, scope: outer },
                { tag: "inside nested scopes", modal: inInner, scope: inner },
            ];
        }

        function test_placement(data) {
            verify(data.scope !== null);
            compare(placedIn(data.modal), data.scope);
        }

        function test_reparent_followsTheNearestScope() {
            // An ancestor moves into the inner scope, then the Modal itself leaves every scope.
            holder.parent = inner;
            compare(placedIn(inOuter), inner);
            inOuter.parent = page;
            compare(placedIn(inOuter), page.overlay);
            inOuter.parent = holder;
            holder.parent = outer;
            compare(placedIn(inOuter), outer);
        }
    }
}
