/*
 * Checks when a modal counts as shown, how long it stays placed after closing, which opacity it
 * starts from and where it lands beside its anchor. Being placed outlives being shown, so the
 * tests close a presence and then wait on the placement signal, which needs a running event loop.
 */
#include "core/widgets/modal_presence.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvex {
namespace {

TEST(ModalPresence, hovered_opened_startsTransparentAndStaysPlacedForTheDelay)
{
    ModalPresence presence;
    presence.setHovered(true);
    EXPECT_TRUE(presence.shown());
    EXPECT_TRUE(presence.placed());
    EXPECT_EQ(presence.startOpacity(), 0.0);

    QSignalSpy placed(&presence, &ModalPresence::placedChanged);
    presence.setHovered(false);
    EXPECT_FALSE(presence.shown());
    EXPECT_TRUE(presence.placed()) << "placed while fading out";
    ASSERT_TRUE(placed.wait(1000));
    EXPECT_FALSE(presence.placed());
}

TEST(ModalPresence, visible_openedByOwner_startsOpaque)
{
    ModalPresence presence;
    presence.setVisible(true);
    EXPECT_EQ(presence.startOpacity(), 1.0);
}

TEST(ModalPresence, shownAgainWhileFading_keepsThePlacement)
{
    ModalPresence presence;
    presence.setHovered(true);
    presence.setHovered(false);
    QSignalSpy placed(&presence, &ModalPresence::placedChanged);
    // Opened by the other flag while the removal is pending. The wait below runs the event loop,
    // so a removal that was not cancelled could still fire there.
    presence.setVisible(true);
    EXPECT_TRUE(presence.placed());
    EXPECT_EQ(presence.startOpacity(), 0.0) << "not placed anew";
    EXPECT_FALSE(placed.wait(400));
    EXPECT_TRUE(presence.placed());
}

TEST(ModalPresence, position_rules_placeAgainstTheAnchorInsideTheScope)
{
    const QRectF anchor(100, 50, 200, 40);
    const QSizeF popover(120, 60);
    const QSizeF scope(1000, 800);
    EXPECT_EQ(ModalPresence::position(anchor, popover, scope, ModalAnchor::End), QPointF(300, 50));
    // Centred across the anchor with the bottoms level: x = 100 + (200 - 120) / 2 = 140, y = 50 +
    // 40 - 60 = 30.
    EXPECT_EQ(ModalPresence::position(anchor, popover, scope, ModalAnchor::BottomCross), QPointF(140, 30));
    // Beyond the scope's right edge: pushed back inside.
    EXPECT_EQ(ModalPresence::position(QRectF(900, 780, 80, 20), popover, scope, ModalAnchor::End),
              QPointF(880, 740));
}

} // namespace
} // namespace tolvex
