/*
 * Checks the compass: the angle its face shows and the ease command by which it turns the map back
 * to north. The compass works through the map's controller, whose commands end up in the fake
 * page's list. Camera changes come either straight from updateCamera or as a report from the page.
 */
#include "core/widgets/map/map_compass_model.h"
#include "core/widgets/map/map_view_model.h"

#include "fake_map_page.h"

#include <gtest/gtest.h>

using tolvex::map::MapCompassModel;
using tolvex::map::MapViewModel;
using tolvex::state::Duration;
using tolvex::state::VirtualClock;

namespace {

class MapCompassModelTest : public ::testing::Test
{
protected:
    // The order matters: the map needs the clock, and the page needs the map's bridge. Destruction
    // runs the other way, so the compass goes before the controller it was given.
    VirtualClock clock;
    MapViewModel map {clock};
    FakeMapPage page {*map.bridge()};
    MapCompassModel compass;

    void SetUp() override { compass.setController(map.controller()); }
};

TEST_F(MapCompassModelTest, resetToNorth_rotationTable_turnsTheShorterWayOrNotAtAll)
{
    struct Case
    {
        double rotation;
        std::optional<double> target; // none: no move
    };
    // The target is the nearest whole turn, not simply 0: from 350 it is 10 degrees to 360 but 350
    // degrees back to 0. The tie at 180 goes away from zero, to 360 or -360. Whole turns such as
    // -720 already face north and need no move.
    const Case cases[] = {
        {0, std::nullopt}, {360, std::nullopt}, {-720, std::nullopt}, {45, 0.0}, {180, 360.0}, {-180, -360.0},
        {350, 360.0}, {170, 0.0}, {190, 360.0}, {-200, -360.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotation);
        page.commands.clear();
        map.controller()->updateCamera({41, 29, 10, c.rotation}, 1280, 800);
        compass.resetToNorth();
        const auto eases = page.ofType("ease");
        if (!c.target) {
            EXPECT_TRUE(eases.empty());
            continue;
        }
        ASSERT_EQ(eases.size(), 1u);
        EXPECT_EQ(eases[0]["bearing"], -*c.target);
        EXPECT_EQ(eases[0]["duration"], 1000);
        EXPECT_EQ(eases[0]["easing"], FakeMapPage::Json::array({0.4, 0.0, 0.2, 1.0}));
        EXPECT_FALSE(eases[0].contains("center"));
    }
}

TEST_F(MapCompassModelTest, resetToNorth_secondTapHalfWay_startsAgainFromCurrentRotation)
{
    map.controller()->updateCamera({41, 29, 10, 90}, 1280, 800);
    compass.resetToNorth();
    clock.advance(Duration(500));
    map.controller()->updateCamera({41, 29, 10, 20}, 1280, 800);
    // The second ease gets the full 1000 ms, not the 500 ms left of the first.
    compass.resetToNorth();
    const auto eases = page.ofType("ease");
    ASSERT_EQ(eases.size(), 2u);
    EXPECT_EQ(eases[1]["bearing"], -0.0);
    EXPECT_EQ(eases[1]["duration"], 1000);
}

TEST_F(MapCompassModelTest, faceRotation_followsMapWithOffset)
{
    page.reportCamera(90);
    EXPECT_EQ(compass.faceRotation(), 90);
    compass.setRotationOffset(10);
    EXPECT_EQ(compass.faceRotation(), 100);
}

} // namespace
