import QtQuick
import QtTest
import Tolvex.Core.Widgets

Item {
    width: 400
    height: 300

    BorderedText {
        id: bordered
        width: 120
        text: "A very long device name that would need many lines to be shown whole"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    TestCase {
        name: "BorderedText"
        when: windowShown

        function test_outline_keepsTheLineLimit() {
            const outline = bordered.children[0];
            compare(outline.objectName, "outline");
            compare(outline.lineCount, 2);
            verify(outline.width > bordered.width, "room for the stroke outside the text");
        }

        function test_outline_singleLine_staysOneLine() {
            bordered.maximumLineCount = 0;
            bordered.wrapMode = Text.NoWrap;
            compare(bordered.children[0].lineCount, 1);
        }
    }
}
