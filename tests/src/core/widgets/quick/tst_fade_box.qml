import QtQuick
import QtTest
import Tolvex.Core.Widgets

Item {
    id: page
    width: 400
    height: 400

    Component { id: loading; Rectangle { objectName: "loading" } }
    Component { id: data; Rectangle { objectName: "data" } }

    FadeBox { id: box; anchors.fill: parent; sourceComponent: loading }

    TestCase {
        name: "FadeBox"
        when: windowShown

        function views() {
            const shown = [];
            for (let i = 0; i < box.children.length; ++i) {
                if (box.children[i].objectName !== "")
                    shown.push(box.children[i]);
            }
            return shown;
        }

        function test_newChild_fadesInOverTheOldOne() {
            compare(box.current.objectName, "loading");
            compare(box.current.opacity, 1);
            box.sourceComponent = data;
            const shown = views();
            compare(shown.length, 2, "both views during the fade");
            const incoming = shown.find(v => v.objectName === "data");
            const outgoing = shown.find(v => v.objectName === "loading");
            verify(incoming.z > outgoing.z, "the new view lies on top");
            verify(incoming.opacity < 1);
            compare(incoming.width, 400);
            tryVerify(() => views().length === 1, 1000);
            compare(box.current.objectName, "data");
            compare(box.current.opacity, 1);
        }

        function test_sameComponent_keepsTheView() {
            box.sourceComponent = loading;
            tryVerify(() => views().length === 1, 1000);
            const view = box.current;
            box.sourceComponent = loading;
            compare(box.current, view);
            compare(views().length, 1);
        }
    }
}
