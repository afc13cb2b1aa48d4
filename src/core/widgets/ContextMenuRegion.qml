import QtQuick
import QtQuick.Templates as T
import Tolvex.Core.Widgets

/// A table cell whose content opens a row's context menu: a secondary tap anywhere on it shows
/// the menu at the pointer, and openAt() shows it at any global point (a More button's corner,
/// or the row's for the Menu key, where its first item is highlighted for the arrows).
/// `menu` builds a ThemedMenu; the menu lies over the whole window, closes on any tap outside
/// it (the tap goes no further), closes the application's other context menu when shown, and
/// closes when the region goes away. Primary taps reach the content.
///
///     ContextMenuRegion {
///         menu: Component { ThemedMenu { MenuItem { text: S.replayCopyLink; onTriggered: model.copyLink(row) } } }
///         Text { text: display }
///     }
Item {
    id: root

    /// The cell's content, inset as a data-table cell.
    default property alias content: wrapper.child
    /// Builds the row's menu (a ThemedMenu); null offers none.
    property Component menu: null
    /// The menu while it is open.
    readonly property ThemedMenu openMenu: priv.menu

    /// shown was made and is about to show; the menu shown before it has closed.
    signal menuShown(ThemedMenu shown)

    /// Closes the menu if it is open.
    function closeMenu() {
        priv.closed();
    }

    /// Shows the menu with its top-left corner at globalPoint; fromKeyboard highlights its first
    /// item.
    function openAt(globalPoint: point, fromKeyboard: bool) {
        priv.closed();
        // qmllint disable
        // Qt 6.4's qmllint types the window overlay as a plain object; it is the window's overlay item.
        const overlay = T.Overlay.overlay;
        // qmllint enable
        if (!root.menu || !overlay)
            return;
        const shown = root.menu.createObject(overlay, { parent: overlay, modal: true, dim: false }) as ThemedMenu;
        if (!shown)
            return;
        priv.menu = shown;
        priv.focusBefore = root.Window.activeFocusItem;
        shown.closed.connect(priv.closed);
        ContextMenus.shown(shown);
        root.menuShown(shown);
        const local = overlay.mapFromGlobal(globalPoint.x, globalPoint.y);
        shown.popup(local.x, local.y);
        if (fromKeyboard)
            shown.highlightFirst();
    }

    implicitWidth: wrapper.implicitWidth
    implicitHeight: wrapper.implicitHeight

    QtObject {
        id: priv

        property ThemedMenu menu: null
        /// What had the keyboard when the menu opened (the table, for the Menu key).
        property Item focusBefore: null

        /// The open menu closed (a tap outside it, an item, another menu shown) or must go.
        function closed() {
            const menu = priv.menu;
            if (!menu)
                return;
            priv.menu = null;
            menu.closed.disconnect(priv.closed);
            menu.close();
            ContextMenus.hidden(menu);
            menu.destroy();
            refocus.target = priv.focusBefore;
            priv.focusBefore = null;
            refocus.restart();
        }
    }

    // A closed menu leaves the keyboard to the window: what had it before the menu has it again,
    // once the menu is gone, unless an entry gave it to something else (a dialog it opened).
    Timer {
        id: refocus

        property Item target: null

        interval: 0
        onTriggered: {
            const now = root.Window.activeFocusItem;
            if (target && target.visible && (!now || now === root.Window.contentItem))
                target.forceActiveFocus();
            target = null;
        }
    }
    DataItemWrapper {
        id: wrapper
        anchors.fill: parent
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.openAt(root.mapToGlobal(eventPoint.position.x, eventPoint.position.y), false)
    }
    Component.onDestruction: priv.closed()
}
