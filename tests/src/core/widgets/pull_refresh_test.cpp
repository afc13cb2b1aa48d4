/*
 * Checks how wheel turns and ended drags at the top of a list become refresh requests. Wheel turns
 * add up to a pull that asks once when it passes the threshold and falls back to zero after a
 * pause, while a drag is judged by its final offset alone.
 */
#include "core/widgets/pull_refresh.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using tolvex::PullRefresh;

namespace {

struct Turn
{
    QPointF pixels;
    QPointF angle;
    bool atTop = true;
};

TEST(PullRefreshTest, wheel_turnsAtTheTop_oneRefreshPerPushAndOthersScroll)
{
    const QPointF notchUp(0, 120);
    const QPointF notchDown(0, -120);
    struct Case
    {
        const char *name;
        QList<Turn> turns;
        int refreshes;
        // Turns for which wheel() returned true. Up, down, up gives 2, since the downward notch is
        // left to the list; it also clears the pull, so the last notch starts from nothing.
        int taken;
    };
    const QList<Case> cases = {
        {"one wheel notch up is not enough", {{{}, notchUp}}, 0, 1},
        {"two notches up pull past the threshold", {{{}, notchUp}, {{}, notchUp}}, 1, 2},
        {"a long push asks once", {{{}, notchUp}, {{}, notchUp}, {{}, notchUp}, {{}, notchUp}}, 1, 4},
        {"a touchpad's pixels add up", {{{0, 30}, {}}, {{0, 30}, {}}, {{0, 10}, {}}}, 1, 3},
        {"away from the top the list scrolls", {{{}, notchUp, false}, {{}, notchUp, false}}, 0, 0},
        {"scrolling down ends the pull", {{{}, notchUp}, {{}, notchDown}, {{}, notchUp}}, 0, 2},
        {"a sideways turn is no pull", {{{}, {120, 0}}, {{}, {120, 0}}}, 0, 0},
    };
    for (const Case &c : cases) {
        // A new object for each case, so no pull carries over.
        PullRefresh pull;
        QSignalSpy refreshes(&pull, &PullRefresh::refreshRequested);
        int taken = 0;
        for (const Turn &turn : c.turns)
            taken += pull.wheel(turn.pixels, turn.angle, turn.atTop) ? 1 : 0;
        EXPECT_EQ(refreshes.count(), c.refreshes) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST(PullRefreshTest, wheel_pauseBetweenPushes_progressResetsAndASecondPushRefreshesAgain)
{
    PullRefresh pull;
    QSignalSpy refreshes(&pull, &PullRefresh::refreshRequested);
    pull.wheel({}, {0, 120}, true);
    EXPECT_DOUBLE_EQ(pull.progress(), PullRefresh::kPixelsPerNotch / pull.threshold());
    // The wait runs the event loop, which the reset needs; the extra 100 ms is slack for a late
    // timer.
    QTest::qWait(PullRefresh::kPauseMs + 100);
    EXPECT_EQ(pull.progress(), 0) << "a pull let go springs back";
    // Two notches make one full push, and the pause after it ends that push. Without the pause all
    // four notches would count as one and ask once.
    for (int push = 0; push < 2; ++push) {
        pull.wheel({}, {0, 120}, true);
        pull.wheel({}, {0, 120}, true);
        QTest::qWait(PullRefresh::kPauseMs + 100);
    }
    EXPECT_EQ(refreshes.count(), 2);
}

TEST(PullRefreshTest, dragEnded_pastTheTopByTheThreshold_refreshes)
{
    PullRefresh pull;
    QSignalSpy refreshes(&pull, &PullRefresh::refreshRequested);
    // Offsets past the top are negative: -40 falls short, 120 lies the other way, and -64 is
    // enough.
    pull.dragEnded(-40);
    pull.dragEnded(120);
    EXPECT_EQ(refreshes.count(), 0);
    pull.dragEnded(-64);
    EXPECT_EQ(refreshes.count(), 1);
}

} // namespace
