import QtQuick
import QtTest
import Tolvex.Core.Widgets

Item {
    id: page
    width: 400
    height: 600

    Component {
        id: listComponent
        CustomExpansionPanelList {
            width: 400
            materialGapSize: 10
            animationDuration: 0
        }
    }
    Component {
        id: panelComponent
        CustomExpansionPanel {
            headerBuilder: Item { implicitHeight: 20 }
            body: Item { implicitHeight: 50 }
        }
    }

    TestCase {
        name: "CustomExpansionPanelList"
        when: windowShown

        function makeList(flags, properties) {
            const panels = flags.map(flag => createTemporaryObject(panelComponent, page, { isExpanded: flag }));
            const list = createTemporaryObject(listComponent, page, properties || {});
            list.panels = panels;
            return list;
        }

        function panel(list, index) {
            return findChild(list, "panel" + index);
        }

        function test_gaps_collapsedExpandedExpandedCollapsed() {
            const list = makeList([false, true, true, false]);
            const present = name => [0, 1, 2, 3].map(i => findChild(panel(list, i), name).present);
            compare(present("gapBefore"), [false, true, false, false]);
            compare(present("gapAfter"), [false, true, true, false]);
            compare(findChild(panel(list, 1), "gapBefore").height, 10);
            compare(findChild(panel(list, 0), "gapAfter").height, 0);
        }

        function test_header_shorterThanMinimum_is44High() {
            const list = makeList([false]);
            compare(findChild(panel(list, 0), "headerRow").height, 44);
        }

        function test_expandIcon_withoutCallback_isHiddenAndCannotExpand() {
            const list = makeList([false]);
            const icon = findChild(panel(list, 0), "expandIcon");
            verify(!icon.visible);
            mouseClick(list, list.width - 22, 22);
            compare(list.panels[0].isExpanded, false);
        }

        function test_expandIcon_tapped_asksWithTheNegatedFlag() {
            const calls = [];
            const list = makeList([false, true], { expansionCallback: (index, expanded) => calls.push([index, expanded]) });
            const second = findChild(panel(list, 1), "expandIcon");
            verify(second.visible);
            mouseClick(second);
            compare(calls, [[1, false]]);
            compare(list.panels[1].isExpanded, true, "the list never flips a flag itself");
        }

        function test_body_expanded_isShownUnderTheHeaderMargin() {
            const list = makeList([true]);
            const slice = panel(list, 0);
            compare(findChild(slice, "headerRow").height, 48);
            compare(findChild(slice, "body").height, 50);
            list.panels[0].isExpanded = false;
            compare(findChild(slice, "body").height, 0);
        }
    }
}
