import QtQuick

/// Cross-fades between the views it is given: a new sourceComponent fades in over 200 ms
/// (ease-in) above the old view, which fades out over 200 ms (ease-out) and is then destroyed.
/// The same component set again keeps its view as it is.
Item {
    id: root

    /// Builds the view to show; every change of component counts as a new view.
    property Component sourceComponent: null
    /// Placement of views smaller than the box (and of all views when fill is false).
    property int alignment: Qt.AlignCenter
    /// Views take the whole box; otherwise they keep their implicit size.
    property bool fill: true
    /// The view shown last (on top).
    readonly property Item current: priv.current
    readonly property int duration: 200

    implicitWidth: priv.current ? priv.current.implicitWidth : 0
    implicitHeight: priv.current ? priv.current.implicitHeight : 0

    onSourceComponentChanged: priv.swap(priv.ready)
    Component.onCompleted: {
        priv.swap(false);
        priv.ready = true;
    }

    QtObject {
        id: priv

        property Item current: null
        property bool ready: false
        property int topZ: 0

        function place(item: Item) {
            item.width = Qt.binding(() => root.fill ? root.width : item.implicitWidth);
            item.height = Qt.binding(() => root.fill ? root.height : item.implicitHeight);
            item.x = Qt.binding(() => {
                const free = root.width - item.width;
                return root.alignment & Qt.AlignLeft ? 0 : root.alignment & Qt.AlignRight ? free : free / 2;
            });
            item.y = Qt.binding(() => {
                const free = root.height - item.height;
                return root.alignment & Qt.AlignTop ? 0 : root.alignment & Qt.AlignBottom ? free : free / 2;
            });
        }

        function swap(animate: bool) {
            const old = current;
            const item = root.sourceComponent
                ? root.sourceComponent.createObject(root, { opacity: animate ? 0 : 1, z: ++topZ })
                : null;
            current = item;
            if (item) {
                place(item);
                if (animate)
                    fadeIn.createObject(item, { target: item }).start();
            }
            if (!old)
                return;
            if (!animate) {
                old.destroy();
                return;
            }
            const out = fadeOut.createObject(old, { target: old });
            out.finished.connect(() => old.destroy());
            out.start();
        }
    }

    Component {
        id: fadeIn
        NumberAnimation {
            property: "opacity"
            to: 1
            duration: root.duration
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
        }
    }
    Component {
        id: fadeOut
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: root.duration
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
}
