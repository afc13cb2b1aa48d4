import QtQuick
import QtTest
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

Item {
    id: page
    width: 600
    height: 700

    Component { id: emptyComponent; EmptyView { anchors.fill: parent } }
    Component { id: loadingComponent; LoadingView { anchors.fill: parent } }
    Component { id: headerComponent; ScreenHeader { width: 600; title: "Live" } }
    Component { id: iconComponent; LoadingIcon { size: 12 } }
    Component { id: logoComponent; AppLogo {} }
    Component { id: pictureComponent; Image { cache: false; visible: false } }
    Component {
        id: narrowHeaderComponent
        ScreenHeader {
            width: 200
            title: "Downloads"
            Rectangle { implicitWidth: 120; implicitHeight: 40 }
            Rectangle { implicitWidth: 120; implicitHeight: 40 }
        }
    }

    TestCase {
        name: "StatusViews"
        when: windowShown

        function test_emptyView_badgeFollowsTheTitle_data() {
            return [
                { tag: "no title", title: undefined, points: 10 },
                { tag: "7 characters", title: "1234567", points: 12 },
                { tag: "8 characters", title: "12345678", points: 5 },
                { tag: "13 characters", title: "1234567890123", points: 10 },
            ];
        }

        function test_emptyView_badgeFollowsTheTitle(data) {
            const view = createTemporaryObject(emptyComponent, page, { title: data.title });
            compare(findChild(view, "badge").points, data.points);
        }

        function test_emptyView_buttons_data() {
            const action = () => {};
            return [
                { tag: "cancel alone", cancel: action, refresh: null, row: false, cancelShown: false },
                { tag: "refresh alone", cancel: null, refresh: action, row: true, cancelShown: false },
                { tag: "both", cancel: action, refresh: action, row: true, cancelShown: true },
            ];
        }

        function test_emptyView_buttons(data) {
            const view = createTemporaryObject(emptyComponent, page, { cancelAction: data.cancel, refreshAction: data.refresh });
            compare(findChild(view, "buttons").visible, data.row);
            compare(findChild(view, "cancelButton").visible, data.cancelShown);
            if (data.cancelShown) {
                const cancel = findChild(view, "cancelButton");
                const refresh = findChild(view, "refreshButton");
                verify(cancel.x < refresh.x || cancel.y < refresh.y, "cancel comes first");
            }
        }

        function test_emptyView_refreshClicked_runsTheAction() {
            let refreshed = 0;
            const view = createTemporaryObject(emptyComponent, page, { refreshAction: () => ++refreshed });
            mouseClick(findChild(view, "refreshButton"));
            compare(refreshed, 1);
        }

        function visibleTexts(view) {
            const texts = [];
            const collect = item => { for (let i = 0; i < item.children.length; ++i) { const c = item.children[i]; if (c.text !== undefined && c.visible) texts.push(c.text); collect(c); } };
            collect(view);
            return texts;
        }

        function test_loadingView_withoutTitle_showsTheDefault() {
            const texts = visibleTexts(createTemporaryObject(loadingComponent, page));
            verify(texts.indexOf("Loading...") >= 0, texts);
        }

        function test_emptyView_withoutTexts_showsTheDefaults() {
            const action = () => {};
            const view = createTemporaryObject(emptyComponent, page, { cancelAction: action, refreshAction: action });
            verify(visibleTexts(view).indexOf("No items found") >= 0, visibleTexts(view));
            compare(findChild(view, "cancelButton").text, "Cancel");
            compare(findChild(view, "refreshButton").text, "Refresh");
        }

        function test_loadingIcon_size12_is24Square() {
            const icon = createTemporaryObject(iconComponent, page);
            compare(icon.width, 24);
            compare(icon.height, 24);
        }

        function test_screenHeader_is48High() {
            const header = createTemporaryObject(headerComponent, page);
            compare(header.height, 48);
        }

        function test_screenHeader_actionsWithoutRoom_stackAndGrowTheRow() {
            const header = createTemporaryObject(narrowHeaderComponent, page);
            const first = header.actions[0];
            const second = header.actions[1];
            compare(first.x, second.x);
            compare(second.y, first.y + 40 + 8);
            verify(header.height > 48);
        }

        function test_appLogo_decodedOnceAt80Square() {
            const logo = createTemporaryObject(logoComponent, page);
            verify(logo.loaded);
            compare(logo.width, 80);
            compare(logo.height, 80);
            // The file is stored at the size it is decoded at: a larger one is decoded whole and
            // scaled down on the UI thread each time a logo is made, the splash's among them.
            const file = createTemporaryObject(pictureComponent, page, { source: logo.source });
            compare(file.status, Image.Ready);
            compare(file.sourceSize.width, logo.decodeSize.width);
            compare(file.sourceSize.height, logo.decodeSize.height);
        }

        function test_codeStyle_boldKeepsSizeAndWeight() {
            const bold = Qt.font({ pixelSize: 36, weight: Font.Bold });
            const code = CustomStyleExtension.code(bold);
            compare(code.family, "JetBrains Mono");
            compare(code.weight, Font.Bold);
            compare(code.pixelSize, 36);
        }
    }
}
