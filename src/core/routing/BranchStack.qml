import QtQuick
import Tolvex.Core.Routing
import Tolvex.Core.State

/// The shell's indexed stack: every branch's view is built when the branch is first shown and
/// kept, with its items and state, while another branch shows; only the current one is drawn,
/// has the keyboard and counts as shown (PageVisibility), so the others pause their watches.
Item {
    id: root

    property BranchShell shell: null

    Repeater {
        model: root.shell ? root.shell.branches : null

        delegate: Loader {
            required property url view
            required property bool built
            required property bool current

            width: root.width
            height: root.height
            active: built
            visible: current
            focus: current
            PageVisibility.hidden: !current
            source: view
            // The keyboard on the branch rests on its view, which names the section, also when the
            // view is built while the branch takes the focus; Tab goes on from there.
            onLoaded: item.focus = true
        }
    }
}
