import QtQuick
import QtTest
import Tolvex.Core.Widgets

Item {
    id: page
    width: 800
    height: 600

    MouseArea {
        id: below
        anchors.fill: parent
        property int clicks: 0
        onClicked: ++clicks
    }

    Modal {
        id: modal
        x: 100
        y: 100
        anchor: ModalAnchor.End
        content: MouseArea {
            objectName: "content"
            implicitWidth: 120
            implicitHeight: 80
            property int clicks: 0
            onClicked: ++clicks
        }
        Rectangle { width: 100; height: 40 }
    }

    SignalSpy { id: closeSpy; target: modal; signalName: "closeRequested" }
    SignalSpy { id: enterSpy; target: modal; signalName: "entered" }

    TestCase {
        name: "Modal"
        when: windowShown

        function init() {
            modal.open = false;
            modal.hovered = false;
            modal.barrier = false;
            tryCompare(modal, "popover", null, 1000);
            closeSpy.clear();
            enterSpy.clear();
            below.clicks = 0;
        }

        function test_hover_fadesInThenOutAndIsGone() {
            modal.hovered = true;
            verify(modal.popover !== null);
            verify(modal.popover.opacity < 0.5, "a hover opens it transparent: " + modal.popover.opacity);
            tryCompare(modal.popover, "opacity", 1, 1000);
            modal.hovered = false;
            verify(modal.popover !== null, "still placed while fading out");
            tryCompare(modal, "popover", null, 1000);
        }

        function test_openByOwner_isOpaqueAtOnce() {
            modal.open = true;
            compare(modal.popover.opacity, 1);
        }

        function test_placement_end_isBesideTheAnchor() {
            modal.open = true;
            const at = modal.popover.mapToItem(page, 0, 0);
            compare(at.x, 200);
            compare(at.y, 100);
        }

        function test_barrier_tapOutsideClosesAndReachesNothing() {
            modal.open = true;
            modal.barrier = true;
            mouseClick(page, 600, 500);
            compare(closeSpy.count, 1);
            compare(below.clicks, 0);
            const content = findChild(modal.popover, "content");
            mouseClick(content);
            compare(content.clicks, 1);
            compare(closeSpy.count, 1);
        }

        function test_noBarrier_tapReachesTheViewBelow() {
            modal.open = true;
            mouseClick(page, 600, 500);
            compare(closeSpy.count, 0);
            compare(below.clicks, 1);
        }

        function test_pointerOntoPopover_runsEnter() {
            modal.open = true;
            mouseMove(page, 150, 120);
            mouseMove(page, 250, 130);
            tryCompare(enterSpy, "count", 1, 1000);
        }
    }
}
