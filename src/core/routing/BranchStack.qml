import QtQuick
import Tolvex.Core.Routing

/// The shell's indexed stack: every branch's view is built when the branch is first shown and
/// kept, with its state, while another branch shows; only the current one is drawn and has the
/// keyboard.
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
            source: view
        }
    }
}
