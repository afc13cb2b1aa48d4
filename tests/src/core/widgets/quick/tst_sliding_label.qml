import QtQuick
import QtTest
import Tolvex.Core.Widgets

Item {
    width: 400
    height: 300

    SlidingLabel { id: label; digits: 2; value: 3; label: "Columns" }

    TestCase {
        name: "SlidingLabel"
        when: windowShown

        function test_text_data() {
            return [
                { tag: "padded", digits: 2, value: 5, enabled: true, text: "05" },
                { tag: "longer than digits", digits: 2, value: 123, enabled: true, text: "123" },
                { tag: "no padding", digits: 0, value: 5, enabled: true, text: "5" },
                { tag: "disabled", digits: 2, value: 42, enabled: false, text: "--" },
            ];
        }

        function test_text(data) {
            label.enabled = data.enabled;
            label.digits = data.digits;
            label.value = data.value;
            compare(label.text, data.text);
            compare(findChild(label, "incoming").text, data.text);
            label.enabled = true;
        }

        function test_roll_direction_data() {
            return [
                { tag: "up rolls in from below", from: 3, to: 4, increasing: true },
                { tag: "down rolls in from above", from: 4, to: 3, increasing: false },
            ];
        }

        function test_roll_direction(data) {
            label.value = data.from;
            wait(250);
            const incoming = findChild(label, "incoming");
            const outgoing = findChild(label, "outgoing");
            const rest = incoming.y;
            label.value = data.to;
            compare(label.increasing, data.increasing);
            verify(outgoing.visible, "the old number stays during the swap");
            compare(outgoing.text, String(data.from).padStart(2, "0"));
            if (data.increasing)
                verify(incoming.y > rest, "new text starts below: " + incoming.y);
            else
                verify(incoming.y < rest, "new text starts above: " + incoming.y);
            tryCompare(incoming, "y", rest, 1000);
            tryCompare(outgoing, "visible", false, 1000);
        }
    }
}
