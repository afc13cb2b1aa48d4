/*
 * Checks where a column of expandable panels gets gaps and dividers. Each test states the expanded
 * flags of the whole column, layoutOf asks the three index functions about every position, and
 * whole lists are compared, so a wrong answer at any index fails.
 */
#include "core/widgets/expansion_layout.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

struct Slots
{
    QList<bool> before;
    QList<bool> after;
    QList<bool> divider;
};

Slots layoutOf(const QList<bool> &expanded)
{
    Slots result;
    for (int i = 0; i < expanded.size(); ++i) {
        result.before.append(ExpansionLayout::gapBefore(i, expanded));
        result.after.append(ExpansionLayout::gapAfter(i, expanded));
        result.divider.append(ExpansionLayout::dividerBefore(i, expanded));
    }
    return result;
}

TEST(ExpansionLayout, gaps_twoAdjacentExpandedPanels_shareOneGap)
{
    // The space between panels 1 and 2 comes from after[1] alone. If before[2] were true as well,
    // the two neighbours would be set apart by two gaps.
    const Slots s = layoutOf({false, true, true, false});
    EXPECT_EQ(s.before, QList<bool>({false, true, false, false}));
    EXPECT_EQ(s.after, QList<bool>({false, true, true, false}));
    EXPECT_EQ(s.divider, QList<bool>({false, false, false, false}));
}

TEST(ExpansionLayout, gaps_firstAndLastExpanded_haveNoOuterGap)
{
    const Slots s = layoutOf({true, false, true});
    EXPECT_EQ(s.before, QList<bool>({false, false, true}));
    EXPECT_EQ(s.after, QList<bool>({true, false, false}));
}

TEST(ExpansionLayout, dividers_collapsedNeighbours_areDivided)
{
    const Slots s = layoutOf({false, false, false});
    EXPECT_EQ(s.divider, QList<bool>({false, true, true}));
    EXPECT_EQ(layoutOf({false}).after, QList<bool>({false}));
}

} // namespace
} // namespace tolvex
