/*
 * Checks the controller that moves the map's camera: the limits put on a target, the zoom that
 * fits a set of points, and what becomes of a move while the map is inactive. Commands are read
 * back from the fake page, and time passes only when a test advances the virtual clock, so
 * remaining durations are exact. The last test covers the controller's lifetime, which is tied to
 * its view model.
 */
#include "core/widgets/map/map_controller.h"
#include "core/widgets/map/map_view_model.h"

#include "fake_map_page.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <cmath>

using tolvex::map::GeoPoint;
using tolvex::map::MapController;
using tolvex::map::MapViewModel;
using tolvex::state::Duration;
using tolvex::state::VirtualClock;
using Json = nlohmann::ordered_json;

namespace {

class MapControllerTest : public ::testing::Test
{
protected:
    VirtualClock clock;
    MapViewModel map {clock};
    FakeMapPage page {*map.bridge()};
    MapController &controller = *map.controller();

    void SetUp() override
    {
        controller.setZoomRange(2, 17.499);
        // Gives the controller a camera and a view size of 1280 x 800 first; the zoom worked out
        // by fitTarget depends on that width.
        page.reportCamera(0, 10, 1280, 800);
    }
};

TEST_F(MapControllerTest, animate_targetBeyondLimits_clampedToZoomRangeAndMercatorLatitude)
{
    MapController::Move move;
    // Web Mercator puts the pole at infinity, so latitude 90 is cut to the projection's edge at
    // 85.0511. Zoom 17.5 lies just above the range set in SetUp and becomes 17.499. The command
    // lists longitude before latitude.
    move.center = GeoPoint {90, 29};
    move.zoom = 17.5;
    controller.animate(move);
    const auto eases = page.ofType("ease");
    ASSERT_EQ(eases.size(), 1u);
    EXPECT_EQ(eases[0]["center"], Json::array({29.0, 85.0511}));
    EXPECT_EQ(eases[0]["zoom"], 17.499);
    EXPECT_EQ(eases[0]["duration"], 500);
    EXPECT_EQ(eases[0]["easing"], Json::array({0.25, 0.1, 0.25, 1.0}));
}

TEST_F(MapControllerTest, fitTarget_points_zoomThatShowsThemWithPadding)
{
    EXPECT_FALSE(controller.fitTarget({}, 64, 16, false));
    // One point: nothing to span, so the cap.
    const auto single = controller.fitTarget({{41, 29}}, 64, 16, false);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->second, 16);
    EXPECT_NEAR(single->first.latitude, 41, 1e-9);

    // 1 degree of longitude at the equator in 1280 - 128 px: 512 * 2^z / 360 = 1152.
    const auto wide = controller.fitTarget({{0, 0}, {0, 1}}, 64, 16, false);
    ASSERT_TRUE(wide);
    // This is log2(810), about 9.66. With the last argument true the result is rounded down to 9,
    // because rounding up would push the points out of the padded area.
    EXPECT_NEAR(wide->second, std::log2(1152.0 * 360 / 512), 1e-6);
    EXPECT_NEAR(wide->first.longitude, 0.5, 1e-9);
    const auto whole = controller.fitTarget({{0, 0}, {0, 1}}, 64, 16, true);
    EXPECT_EQ(whole->second, std::floor(wide->second));

    // The poles are valid positions; the fit uses the projection's edge for them.
    const auto polar = controller.fitTarget({{90, 0}, {-90, 10}}, 64, 16, false);
    ASSERT_TRUE(polar);
    EXPECT_TRUE(std::isfinite(polar->second));
    EXPECT_NEAR(polar->first.latitude, 0, 1e-6);
}

TEST_F(MapControllerTest, setActive_falseMidMove_stopsAndResumesForTheRemainingTime)
{
    MapController::Move move;
    move.center = GeoPoint {41, 29};
    move.zoom = 12;
    controller.animate(move);
    // The move lasts 500 ms, of which 200 have passed, so 300 remain. The 5000 ms spent inactive
    // must not count, or the move would be over on resuming.
    clock.advance(Duration(200));
    controller.setActive(false);
    ASSERT_EQ(page.ofType("stop").size(), 1u);
    clock.advance(Duration(5000));
    controller.setActive(true);
    const auto eases = page.ofType("ease");
    ASSERT_EQ(eases.size(), 2u);
    EXPECT_EQ(eases[1]["duration"], 300);
    EXPECT_EQ(eases[1]["center"], eases[0]["center"]);
}

TEST_F(MapControllerTest, setActive_falseAfterMoveEnded_sendsNothing)
{
    controller.animate(MapController::Move {});
    // 600 ms is past the 500 ms of a default move, so there is nothing left to stop or to resume.
    clock.advance(Duration(600));
    controller.setActive(false);
    controller.setActive(true);
    EXPECT_TRUE(page.ofType("stop").empty());
    EXPECT_EQ(page.ofType("ease").size(), 1u);
}

TEST_F(MapControllerTest, animate_whileInactive_heldUntilActive)
{
    controller.setActive(false);
    controller.animate(MapController::Move {});
    EXPECT_TRUE(page.ofType("ease").empty());
    controller.setActive(true);
    EXPECT_EQ(page.ofType("ease").size(), 1u);
}

TEST(MapControllerLifetimeTest, controller_livesExactlyAsLongAsItsMap)
{
    VirtualClock clock;
    QPointer<MapController> first;
    {
        MapViewModel map(clock);
        first = map.controller();
        EXPECT_EQ(map.controller(), first.data());
    }
    // QPointer turns null when its object is destroyed, which shows that the controller went with
    // the map at the end of the block.
    EXPECT_TRUE(first.isNull());
    MapViewModel again(clock);
    EXPECT_NE(again.controller(), nullptr);
}

} // namespace
