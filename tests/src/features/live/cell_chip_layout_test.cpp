// Where a live cell's chips go: two rows in a large card, one lower row in a small one, and the
// row's width given to the timer first, then the channel, then the device.
#include "features/live/presentation/manager/cell_chip_layout.h"

#include <gtest/gtest.h>

namespace tolvex::live {
namespace {

TEST(CellChipLayoutTest, rowsInsetsAndWidthsByCardSize)
{
    struct Case
    {
        const char *name;
        double cardWidth, cardHeight, timerWidth, channelWidth;
        bool compact;
        double topInset, bottomInset, channelMaximum, deviceMaximum;
        bool channelShown, deviceShown;
    };
    const Case cases[] = {
        // Two rows: the channel along the top, the device beside the timer and the refresh button.
        {"large card with a timer", 400, 225, 60, 50, false, 36, 36, 200, 400 - 16 - 64 - 48, true, true},
        {"large card without a timer", 400, 225, 0, 50, false, 36, 36, 200, 400 - 16 - 48, true, true},
        // One lower row: the timer, then the channel, then the device beside both.
        {"small card", 192, 108, 40, 50, true, 4, 26, 192 * 0.4, 192 - 8 - 44 - 54, true, true},
        {"small card, timer takes nearly all", 100, 56, 60, 30, true, 4, 26, 100 - 8 - 64, 100 - 8 - 64 - 34,
            true, false},
        {"smallest card: the timer alone", 63, 36, 40, 30, true, 4, 26, 63 - 8 - 44, 63 - 8 - 44, false,
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CellChipLayout layout;
        layout.setCardWidth(c.cardWidth);
        layout.setCardHeight(c.cardHeight);
        layout.setTimerWidth(c.timerWidth);
        layout.setChannelWidth(c.channelWidth);
        EXPECT_EQ(layout.compact(), c.compact);
        EXPECT_DOUBLE_EQ(layout.topInset(), c.topInset);
        EXPECT_DOUBLE_EQ(layout.bottomInset(), c.bottomInset);
        EXPECT_DOUBLE_EQ(layout.rowRoom(), c.cardWidth - (c.compact ? 8 : 16));
        EXPECT_DOUBLE_EQ(layout.channelMaximumWidth(), c.channelMaximum);
        EXPECT_EQ(layout.channelShown(), c.channelShown);
        EXPECT_DOUBLE_EQ(layout.deviceMaximumWidth(), c.deviceMaximum);
        EXPECT_EQ(layout.deviceShown(), c.deviceShown);
    }
}

} // namespace
} // namespace tolvex::live
