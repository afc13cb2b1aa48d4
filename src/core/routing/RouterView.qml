import QtQuick
import Tolvex.Core.Routing
import Tolvex.Core.State
import Tolvex.Core.Widgets

/// The root navigator: the router's pages stacked bottom to top, each view built from its
/// route's component. A page under an opaque page stays alive, with its items, but is not drawn
/// and does not count as shown (PageVisibility), so its view models pause; a dialog page
/// lies over a barrier that closes it when tapped, and Escape that nothing in it takes closes it
/// too. A page that needs its location declares
/// `property var routeState` ({ path, query, extra, errorText }), which follows the location
/// while the page stays (a new query or extra on the same page), and one that acts on keys only
/// while on top declares `property bool topmost`; the shell's view declares
/// `property BranchShell navigationShell`. Only the page on top has the keyboard, and Tab stays
/// inside it; a page names itself for assistive technology by its title (`Accessible.role` Pane
/// or Dialog, `Accessible.name`). A dialog with a confirming action declares
/// `property AbstractButton confirmButton`, which Return and Enter press when no other button
/// has the focus (a focused button takes them itself).
Item {
    id: root

    Repeater {
        model: AppRouter.pages

        delegate: TabFence {
            id: page

            required property int index
            required property string kind
            required property url view
            required property string path
            required property var query
            required property var extra
            required property string errorText
            required property bool covered
            required property bool topmost
            required property color barrierColor
            required property int transitionDuration

            readonly property bool dialog: kind === "dialog"
            readonly property var routeState: ({
                    path: page.path,
                    query: page.query,
                    extra: page.extra,
                    errorText: page.errorText
                })

            width: root.width
            height: root.height
            z: index
            visible: !covered
            PageVisibility.hidden: covered
            active: topmost
            focus: topmost
            opacity: 0
            Component.onCompleted: opacity = 1
            Keys.onEscapePressed: event => {
                event.accepted = page.dialog && page.topmost;
                if (event.accepted)
                    AppRouter.pop();
            }
            Keys.onReturnPressed: event => event.accepted = page.confirm(event)
            Keys.onEnterPressed: event => event.accepted = page.confirm(event)

            function confirm(event: KeyEvent): bool {
                const item = content.item;
                // qmllint disable
                // The page's view is any item; only a dialog with a confirming action declares it.
                const button = page.dialog && page.topmost && item && "confirmButton" in item ? item.confirmButton : null;
                // qmllint enable
                if (!button || !button.enabled || !button.visible || (event.modifiers & ~Qt.KeypadModifier) !== 0)
                    return false;
                button.clicked();
                return true;
            }

            Behavior on opacity {
                NumberAnimation {
                    duration: page.transitionDuration
                    easing.type: Easing.InOutQuad
                }
            }

            Rectangle {
                anchors.fill: parent
                visible: page.dialog
                color: page.barrierColor

                MouseArea {
                    anchors.fill: parent
                    enabled: page.topmost
                    // Takes the pointer's hover too: what lies under the dialog is no longer
                    // hovered, so its tooltips and hover popovers close.
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                    onClicked: AppRouter.pop()
                    onWheel: wheel => wheel.accepted = true
                }
            }
            Loader {
                id: content

                readonly property real margin: page.dialog ? 24 : 0

                x: Math.round((page.width - width) / 2)
                y: Math.round((page.height - height) / 2)
                width: page.dialog ? Math.min(implicitWidth, page.width - 2 * margin) : page.width
                height: page.dialog ? Math.min(implicitHeight, page.height - 2 * margin) : page.height
                focus: true
                source: page.view
                onLoaded: {
                    if ("routeState" in item)
                        item.routeState = Qt.binding(() => page.routeState);
                    if ("topmost" in item)
                        item.topmost = Qt.binding(() => page.topmost);
                    if ("navigationShell" in item)
                        item.navigationShell = AppRouter.shell;
                }
            }
        }
    }
}
