// Where the replay section puts its player card and segment column: the column beside the card
// at its full width while there is room, narrower in less, below the card in least; the card
// always shows.
#include "features/replay/presentation/manager/replay_screen_layout.h"

#include <gtest/gtest.h>

namespace tolvex::replay {
namespace {

TEST(ReplayScreenLayoutTest, columnBesideNarrowerOrBelow_cardAlwaysShown)
{
    struct Case
    {
        const char *name;
        double width, height;
        bool columnShown;
        bool below;
        double columnWidth, columnTop, cardWidth;
    };
    const Case cases[] = {
        {"large window", 1000, 800, true, false, 368, 0, 1000 - 368 - 32},
        {"tall room: the card as wide as the room beside the column", 1000, 300, true, false, 368, 0,
            (300 - 32) * 16.0 / 9},
        {"no channel: the card alone", 700, 390, false, false, 0, 0, (390 - 32) * 16.0 / 9},
        {"smallest window without the side panel: a narrower column", 715, 390, true, false, 715 - 32 - 400,
            0, 400},
        {"narrowest column beside", 712, 390, true, false, 280, 0, 400},
        {"smallest window with the side panel: the column below", 355, 390, true, true, 355,
            16 + (355 - 32) * 9.0 / 16 + 8, 355 - 32},
        {"low room below: the card leaves the column its rows", 355, 300, true, true, 355,
            16 + (300 - 176 - 32) + 8, (300 - 176 - 32) * 16.0 / 9},
        {"no room at all", 20, 20, true, true, 20, 16 + 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplayScreenLayout layout;
        layout.setWidth(c.width);
        layout.setHeight(c.height);
        layout.setColumnShown(c.columnShown);
        EXPECT_EQ(layout.columnBelow(), c.below);
        EXPECT_DOUBLE_EQ(layout.columnWidth(), c.columnWidth);
        EXPECT_DOUBLE_EQ(layout.columnTop(), c.columnTop);
        EXPECT_DOUBLE_EQ(layout.cardWidth(), c.cardWidth);
        const double room = c.below || !c.columnShown ? c.width : c.width - c.columnWidth;
        EXPECT_DOUBLE_EQ(layout.cardX(), (room - c.cardWidth) / 2) << "centred in its room";
    }
}

} // namespace
} // namespace tolvex::replay
