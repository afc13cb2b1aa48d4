#include "core/widgets/map/map_view_model.h"

#include "fake_map_page.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using tolvex::map::MapStyle;
using tolvex::map::MapViewModel;
using tolvex::state::VirtualClock;
using Json = nlohmann::ordered_json;

namespace {

Json marker(const char *key)
{
    return {{"type", "Feature"}, {"geometry", {{"type", "Point"}, {"coordinates", {29.0, 41.0}}}},
        {"properties", {{"key", key}}}};
}

class MapViewModelTest : public ::testing::Test
{
protected:
    VirtualClock clock;
    MapViewModel map {clock};
    FakeMapPage page {*map.bridge()};

    void show()
    {
        MapViewModel::Options options;
        options.center = {41, 29};
        map.show(*MapStyle::parse(R"({"sources": {}, "layers": []})", QString(), nullptr), options);
    }
};

TEST_F(MapViewModelTest, pageReady_beforeAndAfterShow_sendsStyleCameraAndMarkersOnce)
{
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
    map.setOverlay(Json::array());
    EXPECT_EQ(page.ofType("markers").size(), 1u);
    EXPECT_TRUE(page.ofType("overlay").empty());
}

TEST_F(MapViewModelTest, errors_fatalShownSourceOnlyLogged_reloadClearsAndReplays)
{
    show();
    page.report({{"type", "ready"}});
    QSignalSpy url(&map, &MapViewModel::pageUrlChanged);
    for (int i = 0; i < 3; ++i)
        page.report({{"type", "error"}, {"kind", "source"}, {"message", "404"}, {"fatal", false}, {"source", "osm"}});
    EXPECT_TRUE(map.errorText().isEmpty());
    page.report({{"type", "error"}, {"kind", "style"}, {"message", "layers: missing"}, {"fatal", true}});
    EXPECT_EQ(map.errorText(), QStringLiteral("layers: missing"));

    map.reload();
    EXPECT_TRUE(map.errorText().isEmpty());
    EXPECT_EQ(url.count(), 1);
    EXPECT_TRUE(map.allowsNavigation(map.pageUrl()));
    EXPECT_FALSE(map.allowsNavigation(QUrl(QStringLiteral("https://example.com/"))));
    page.commands.clear();
    page.report({{"type", "ready"}});
    EXPECT_EQ(page.ofType("init").size(), 1u);
}

TEST_F(MapViewModelTest, rendererTerminated_showsError)
{
    map.rendererTerminated(QStringLiteral("crashed"), 11);
    EXPECT_FALSE(map.errorText().isEmpty());
}

TEST_F(MapViewModelTest, reset_samePage_jumpsToStartAndClearsMarkers)
{
    show();
    page.report({{"type", "ready"}});
    map.setMarkers(Json::array({marker("a")}));
    page.commands.clear();
    map.reset();
    ASSERT_EQ(page.ofType("jump").size(), 1u);
    EXPECT_EQ(page.ofType("jump")[0]["zoom"], 12.5);
    ASSERT_EQ(page.ofType("markers").size(), 1u);
    EXPECT_TRUE(page.ofType("markers")[0]["features"].empty());
}

} // namespace
