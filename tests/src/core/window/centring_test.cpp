/*
 * Checks where a window is centred, given the displays and the cursor. The display under the
 * cursor is chosen, or the primary one if none holds it, and the window is centred in that
 * display's visible area. An absent visible size falls back to the full size.
 */
#include "core/window/centring.h"

#include <gtest/gtest.h>

namespace {

using tolvex::Display;
using tolvex::window::centredWindowPosition;

// Full size, visible position, visible size. An 800 by 500 window lands at ((1920 - 800) / 2,
// (1050 - 500) / 2) = (560, 275), which is also the fallback result in the cases below.
const Display kPrimary {QSizeF(1920, 1080), QPointF(0, 0), QSizeF(1920, 1050)};
const Display kRight {QSizeF(1280, 1024), QPointF(1920, 0), QSizeF(1280, 984)};

struct CentringCase
{
    const char *name;
    QList<Display> displays;
    QPointF cursor;
    QPointF expected;
};

class CentringTest : public ::testing::TestWithParam<CentringCase>
{
};

TEST_P(CentringTest, centredWindowPosition_cursorAndDisplays_centresInVisibleArea)
{
    const CentringCase &c = GetParam();
    EXPECT_EQ(centredWindowPosition(QSizeF(800, 500), kPrimary, c.displays, c.cursor), c.expected);
}

// Left edges belong to a display, bottom edges do not: x = 1920 is on the second, y = 1024 is off
// it. Its y is (984 - 500) / 2 = 242, or 262 from the full height of 1024.
INSTANTIATE_TEST_SUITE_P(Cases, CentringTest,
    ::testing::Values(CentringCase {"cursorOnPrimary", {kPrimary, kRight}, {500, 500}, {560, 275}},
        CentringCase {"cursorOnSecondDisplay", {kPrimary, kRight}, {2000, 100}, {1920 + 240, 242}},
        // The frame is the visible position with the full size: below the visible height counts.
        CentringCase {"cursorBelowVisibleAreaStillOnDisplay", {kPrimary, kRight}, {2000, 1000}, {2160, 242}},
        CentringCase {"cursorOnLeftEdgeOfSecond", {kPrimary, kRight}, {1920, 0}, {2160, 242}},
        CentringCase {"cursorOutsideAllDisplays", {kPrimary, kRight}, {5000, 5000}, {560, 275}},
        CentringCase {"cursorOnBottomEdgeOutside", {kPrimary, kRight}, {2000, 1024}, {560, 275}},
        CentringCase {"visibleSizeAbsentUsesFullSize",
            {kPrimary, Display {QSizeF(1280, 1024), QPointF(1920, 0), std::nullopt}}, {2000, 100},
            {2160, 262}},
        CentringCase {"visiblePositionAbsentNeverHoldsCursor",
            {Display {QSizeF(1280, 1024), std::nullopt, QSizeF(1280, 984)}}, {100, 100}, {560, 275}},
        CentringCase {"oddSizesNotRounded",
            {Display {QSizeF(1001, 701), QPointF(-1001, 0), QSizeF(1001, 701)}}, {-10, 10},
            {-1001 + 500.5 - 400, 350.5 - 250}}),
    [](const ::testing::TestParamInfo<CentringCase> &info) { return std::string(info.param.name); });

TEST(Centring, centredWindowPosition_primaryWithoutVisibleArea_usesOriginAndFullSize)
{
    // Without a visible position it cannot hold the cursor, so it is used as the primary: (1600 -
    // 800) / 2 = 400, (900 - 500) / 2 = 200.
    const Display bare {QSizeF(1600, 900), std::nullopt, std::nullopt};
    EXPECT_EQ(centredWindowPosition(QSizeF(800, 500), bare, {bare}, QPointF(5, 5)), QPointF(400, 200));
}

} // namespace
