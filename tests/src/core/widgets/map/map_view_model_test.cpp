/*
 * Checks the model behind the map view without a web engine. The fake page reports "ready" or an
 * error, and the tests read the commands that the model sends in return. The model keeps the
 * style, camera and markers itself: it holds them back until a page is ready, sends only
 * differences afterwards, and replays everything after a reload. Other tests cover the error text
 * with its translations and the refusal to run as root with the sandbox on.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/widgets/map/map_view_model.h"
#include "core/widgets/map/web_engine_sandbox.h"

#include "fake_map_page.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <unistd.h>

using tolvex::map::MapStyle;
using tolvex::map::MapViewModel;
using tolvex::state::VirtualClock;
using Json = nlohmann::ordered_json;

namespace {

// Builds a GeoJSON point at latitude 41, with longitude first as the format demands. The key is
// what tells markers apart between two lists.
Json marker(const std::string &key, double longitude = 29.0, const std::string &name = "")
{
    return {{"type", "Feature"}, {"geometry", {{"type", "Point"}, {"coordinates", {longitude, 41.0}}}},
        {"properties", {{"key", key}, {"name", name}}}};
}

class MapViewModelTest : public ::testing::Test
{
protected:
    // Loaded before the first model is made, so that every model follows the language; again
    // for each case, after one that switched it.
    static void SetUpTestSuite() { S::load(LocaleId {"en", std::nullopt, "US"}); }
    void SetUp() override { S::load(LocaleId {"en", std::nullopt, "US"}); }

    VirtualClock clock;
    MapViewModel map {clock};
    FakeMapPage page {*map.bridge()};

    // Gives the model a minimal style and a start position. Nothing goes out by this alone: a test
    // has to report "ready" as well.
    void show()
    {
        MapViewModel::Options options;
        options.center = {41, 29};
        map.show(*MapStyle::parse(R"({"sources": {}, "layers": []})", QString(), nullptr), options);
    }
};

TEST_F(MapViewModelTest, pageReady_beforeAndAfterShow_sendsStyleCameraAndMarkersOnce)
{
    // Markers may be set before the style and before any page exists. They wait in the model, and
    // "ready" then releases the style and the markers, once each.
    map.setMarkers(Json::array({marker("a")}));
    show();
    EXPECT_TRUE(page.commands.empty());
    page.report({{"type", "ready"}});
    ASSERT_EQ(page.ofType("init").size(), 1u);
    EXPECT_EQ(page.ofType("init")[0]["center"], Json::array({29.0, 41.0}));
    ASSERT_EQ(page.ofType("markers").size(), 1u);
    EXPECT_EQ(page.ofType("markers")[0]["features"].size(), 1u);
}

TEST_F(MapViewModelTest, setMarkers_sameSetAgain_sendsNoUpdate)
{
    show();
    page.report({{"type", "ready"}});
    page.commands.clear();
    map.setMarkers(Json::array({marker("a"), marker("b")}));
    map.setMarkers(Json::array({marker("a"), marker("b")}));
    // An empty overlay is what the map already has, so this must not send a command either.
    map.setOverlay(Json::array());
    EXPECT_EQ(page.markerUpdates(), 1u);
    EXPECT_TRUE(page.ofType("overlay").empty());
}

TEST_F(MapViewModelTest, setMarkers_changedList_sendsOnlyWhatChangedByKey)
{
    show();
    page.report({{"type", "ready"}});
    Json before = Json::array();
    for (int i = 0; i < 1000; ++i)
        before.push_back(marker("k" + std::to_string(i)));
    map.setMarkers(before);
    page.commands.clear();

    // One moves, one is renamed, one goes, one comes; a duplicate key keeps the later feature.
    Json after = before;
    // The changes cover each kind of difference. k1 has a new position, k2 a new name, and k3 is
    // erased from index 3. k4 appears twice, and its later feature at longitude 31 wins, which
    // counts as a move. The feature without a key can't be tracked and must show up nowhere in the
    // changes.
    after[1] = marker("k1", 30.0);
    after[2] = marker("k2", 29.0, "renamed");
    after.erase(after.begin() + 3);
    after.push_back(marker("new"));
    after.push_back(marker("k4", 31.0));
    after.push_back(Json {{"type", "Feature"}, {"properties", {{"name", "no key"}}}});
    map.setMarkers(after);

    ASSERT_EQ(page.ofType("markerChanges").size(), 1u);
    const Json changes = page.ofType("markerChanges")[0];
    EXPECT_EQ(changes["remove"], Json::array({"k3"}));
    // Each moved entry is the key, the longitude and the latitude, so a marker that only moves
    // does not need its whole feature sent again.
    EXPECT_EQ(changes["moved"], Json::parse(R"([["k1", 30.0, 41.0], ["k4", 31.0, 41.0]])"));
    ASSERT_EQ(changes["add"].size(), 2u) << "the renamed marker is drawn anew, the new one added";
    EXPECT_EQ(changes["add"][0]["properties"]["name"], "renamed");
    EXPECT_EQ(changes["add"][1]["properties"]["key"], "new");
    EXPECT_LT(page.commands[0].dump().size(), 1000u) << "the unchanged markers stay behind";

    // A new page gets the whole kept list at once.
    page.commands.clear();
    map.reload();
    page.report({{"type", "ready"}});
    ASSERT_EQ(page.ofType("markers").size(), 1u);
    // The list had 1000 markers, lost k3 and gained "new", which makes 1000 again. With k3 gone,
    // k4 has moved up to index 3.
    EXPECT_EQ(page.markers().size(), 1000u);
    EXPECT_EQ(page.markers()[3]["geometry"]["coordinates"], Json::array({31.0, 41.0}))
        << "the duplicate key's later feature, in the place of the first";
}

TEST_F(MapViewModelTest, errors_fatalShownSourceOnlyLogged_reloadClearsAndReplays)
{
    show();
    page.report({{"type", "ready"}});
    // Made after the first "ready", so that it counts only the address change caused by the
    // reload.
    QSignalSpy url(&map, &MapViewModel::pageUrlChanged);
    // A source error that is not fatal, such as a tile that was not found, leaves the rest of the
    // map usable, so it must not cover the map with an error text.
    for (int i = 0; i < 3; ++i)
        page.report({{"type", "error"}, {"kind", "source"}, {"message", "404"}, {"fatal", false}, {"source", "osm"}});
    EXPECT_TRUE(map.errorText().isEmpty());
    page.report({{"type", "error"}, {"kind", "style"}, {"message", "layers: missing"}, {"fatal", true}});
    EXPECT_EQ(map.errorText(), QStringLiteral("Failed to show the map")) << "the detail goes to the log";

    map.reload();
    EXPECT_TRUE(map.errorText().isEmpty());
    EXPECT_EQ(url.count(), 1);
    EXPECT_TRUE(map.allowsNavigation(map.pageUrl()));
    EXPECT_FALSE(map.allowsNavigation(QUrl(QStringLiteral("https://example.com/"))));
    page.commands.clear();
    // The new page starts empty. It gets the style again from the model, without a second call of
    // show.
    page.report({{"type", "ready"}});
    EXPECT_EQ(page.ofType("init").size(), 1u);
}

TEST(WebEngineSandbox, refusesToStart_onlyAsRootWithTheSandboxOn)
{
    // User 0 is root. The engine refuses only for root, and only if the sandbox is not switched
    // off by its own variable, by a flag in the Chromium flags or by a program argument. The same
    // flag in an unrelated variable must not count, as the last row shows.
    const struct
    {
        unsigned user;
        QStringList environment;
        QStringList arguments;
        bool refuses;
    } cases[] = {
        {1000, {}, {}, false},
        {0, {QStringLiteral("HOME=/root")}, {QStringLiteral("app")}, true},
        {0, {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")}, {}, false},
        {0, {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist --no-sandbox")}, {}, false},
        {0, {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist")}, {}, true},
        {0, {}, {QStringLiteral("app"), QStringLiteral("--no-sandbox")}, false},
        {0, {QStringLiteral("OTHER=--no-sandbox")}, {}, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tolvex::map::webEngineRefusesToStart(c.user, c.environment, c.arguments), c.refuses)
            << c.user << " " << c.environment.join(u' ').toStdString() << " "
            << c.arguments.join(u' ').toStdString();
    }
}

// Where the web engine would end the process, the map shows why and never loads its page.
TEST(MapViewModelAsRoot, withTheSandboxOn_failsWithItsReason_andAReloadKeepsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs only as root";
    S::load(LocaleId {"en", std::nullopt, "US"});
    const QByteArray kept = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    VirtualClock clock;
    // The variable is missing only while the model is made. The refusal has to be settled in the
    // constructor, and must hold after the variable is put back.
    MapViewModel map {clock};
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", kept);
    EXPECT_FALSE(map.pageCanStart());
    EXPECT_TRUE(map.errorText().startsWith(QStringLiteral("The map cannot run as the root user")));
    QSignalSpy url(&map, &MapViewModel::pageUrlChanged);
    map.reload();
    // An unchanged address means that the view is given no reason to load the page.
    EXPECT_EQ(url.count(), 0);
    EXPECT_FALSE(map.errorText().isEmpty());
}

TEST_F(MapViewModelTest, rendererTerminated_catalogueTextFollowingALanguageSwitch)
{
    map.rendererTerminated(QStringLiteral("crashed"), 11);
    EXPECT_EQ(map.errorText(), QStringLiteral("The map stopped unexpectedly"));
    // Made after the crash was reported, so the count of 2 below comes from the two language
    // switches alone.
    QSignalSpy changed(&map, &MapViewModel::errorTextChanged);
    const struct
    {
        LocaleId locale;
        const char *text;
    } languages[] = {{{"tr", std::nullopt, std::nullopt}, "Harita beklenmedik şekilde durdu"},
        {{"zh", std::nullopt, "CN"}, "地图意外停止"}};
    for (const auto &language : languages) {
        S::load(language.locale);
        EXPECT_EQ(map.errorText(), QString::fromUtf8(language.text));
    }
    EXPECT_EQ(changed.count(), 2) << "the view reads the text again at each switch";
}

TEST_F(MapViewModelTest, reset_samePage_jumpsToStartAndClearsMarkers)
{
    show();
    page.report({{"type", "ready"}});
    map.setMarkers(Json::array({marker("a")}));
    page.commands.clear();
    map.reset();
    ASSERT_EQ(page.ofType("jump").size(), 1u);
    // show() sets no zoom in its options, so 12.5 is the zoom that the map started with.
    EXPECT_EQ(page.ofType("jump")[0]["zoom"], 12.5);
    // Either a whole list or a change list would do here. What matters is that one update is sent
    // and that it leaves the page without markers.
    EXPECT_EQ(page.markerUpdates(), 1u);
    EXPECT_TRUE(page.markers().empty());
}

} // namespace
