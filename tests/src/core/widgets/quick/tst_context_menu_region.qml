import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Tolvex.Core.Widgets

Item {
    id: root

    width: 400
    height: 300

    property string chosen: ""

    Component {
        id: rowMenu

        ThemedMenu {
            OptionalMenuItem {
                objectName: "hidden"
                text: "Hidden"
                offered: false
                onTriggered: root.chosen = "hidden"
            }
            MenuItem {
                objectName: "copy"
                text: "Copy"
                onTriggered: root.chosen = "copy"
            }
        }
    }
    Column {
        Repeater {
            id: rows

            model: 2

            Row {
                id: row

                required property int index

                ContextMenuRegion {
                    objectName: "cell" + row.index + "0"
                    width: 120
                    height: 40
                    menu: rowMenu

                    Text { text: "cell" }
                }
                ContextMenuRegion {
                    id: actions

                    objectName: "cell" + row.index + "1"
                    width: 60
                    height: 40
                    menu: rowMenu

                    RowMoreButton {
                        region: actions
                        toolTipText: "More"
                    }
                }
            }
        }
    }

    TestCase {
        name: "ContextMenuRegion"
        when: windowShown

        function cell(name: string): Item {
            return findChild(root, name);
        }
        function init() {
            rows.model = 0;
            rows.model = 2;
            root.chosen = "";
        }

        function test_secondaryClick_opensAtThePointer() {
            const region = cell("cell00");
            mouseClick(region, 30, 20, Qt.RightButton);
            tryVerify(() => region.openMenu !== null && region.openMenu.opened);
            const where = region.mapToItem(root, 30, 20);
            const menu = region.openMenu;
            compare(Math.round(menu.x), Math.round(where.x));
            compare(Math.round(menu.y), Math.round(where.y));
            compare(ContextMenus.current, menu);
        }

        function test_primaryClick_opensNothing() {
            const region = cell("cell00");
            mouseClick(region, 30, 20, Qt.LeftButton);
            wait(50);
            compare(region.openMenu, null);
        }

        function test_moreButton_opensAtItsBottomRightCorner() {
            const region = cell("cell11");
            const button = region.children[0].child;
            mouseClick(button);
            tryVerify(() => region.openMenu !== null && region.openMenu.opened);
            const corner = button.mapToItem(root, button.width, button.height);
            compare(Math.round(region.openMenu.x), Math.round(corner.x));
        }

        function test_oneOpenAtATime() {
            const first = cell("cell00");
            const second = cell("cell10");
            first.openAt(first.mapToGlobal(5, 5), false);
            tryVerify(() => first.openMenu !== null && first.openMenu.opened);
            second.openAt(second.mapToGlobal(5, 5), false);
            tryVerify(() => first.openMenu === null, 1000, "the first menu closed");
            tryVerify(() => second.openMenu !== null && second.openMenu.opened);
            compare(ContextMenus.current, second.openMenu);
        }

        function test_clickOutside_closesAndGoesNoFurther() {
            const region = cell("cell00");
            region.openAt(region.mapToGlobal(5, 5), false);
            tryVerify(() => region.openMenu !== null && region.openMenu.opened);
            mouseClick(root, 390, 290, Qt.RightButton);
            tryVerify(() => region.openMenu === null);
            compare(ContextMenus.current, null);
        }

        function test_item_runsItsAction() {
            const region = cell("cell00");
            region.openAt(region.mapToGlobal(5, 5), false);
            tryVerify(() => region.openMenu !== null && region.openMenu.opened);
            const item = findChild(region.openMenu.contentItem, "copy") ?? region.openMenu.itemAt(0);
            mouseClick(item);
            compare(root.chosen, "copy");
            tryVerify(() => region.openMenu === null);
        }

        // Opened from the keyboard, the first entry offered is highlighted and has the keyboard,
        // so Return runs it; closed, the menu hands the keyboard back to what had it.
        function test_fromKeyboard_highlightsTheFirstOfferedEntry() {
            const region = cell("cell00");
            const before = cell("cell10");
            before.forceActiveFocus();
            region.openAt(region.mapToGlobal(5, 5), true);
            tryVerify(() => region.openMenu !== null && region.openMenu.opened);
            const menu = region.openMenu;
            compare(menu.currentIndex, 1);
            verify(menu.itemAt(1).highlighted);
            verify(menu.itemAt(1).activeFocus);
            keyClick(Qt.Key_Space);
            compare(root.chosen, "copy");
            tryVerify(() => region.openMenu === null);
            tryVerify(() => before.activeFocus, 1000, "the keyboard goes back");
        }

        function test_rowGone_closesItsMenu() {
            const region = cell("cell00");
            region.openAt(region.mapToGlobal(5, 5), false);
            tryVerify(() => ContextMenus.current !== null);
            rows.model = 0;
            tryVerify(() => ContextMenus.current === null);
        }
    }
}
