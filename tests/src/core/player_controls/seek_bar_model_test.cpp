// The seek bar's fractions, drags and the time text, against a player the test drives.
#include "core/player_controls/player_time.h"
#include "core/player_controls/seek_bar_model.h"
#include "fake_seekable_player.h"

#include <gtest/gtest.h>

#include <QTest>

namespace tolvex::controls {
namespace {

using testing::FakeSeekablePlayer;

// Each test drives the bar by hand: the fake player records the seeks it is asked for and reports
// positions, buffers and restarts when the test says so.
class SeekBarModelTest : public ::testing::Test
{
protected:
    void SetUp() override { bar.setPlayer(&player); }

    // The bar is handed a pointer to the player, so the player is declared first: members are
    // destroyed in reverse order, and the bar goes while the player still exists.
    FakeSeekablePlayer player;
    SeekBarModel bar;
};

TEST_F(SeekBarModelTest, fractions_byPositionBufferAndDuration)
{
    struct Case
    {
        qint64 duration, position, buffer;
        double shown, buffered;
    };
    // All rows run on the same bar, so each one reports all three values and none are left over
    // from the row before. 15000 of 60000 ms gives 0.25 and a buffer of 30000 gives 0.5; 60400
    // would give more than 1 and is held at 1, -5000 is held at 0, and a duration of 0 gives 0
    // instead of a division.
    const Case cases[] = {
        {0, 5000, 5000, 0, 0},          // length unknown
        {60000, 0, 0, 0, 0},            // at the start
        {60000, 15000, 30000, 0.25, 0.5},
        {60000, 60400, 90000, 1, 1},    // a little past the end; buffer beyond it
        {60000, -5000, 0, 0, 0},        // a little before the start
    };
    for (const Case &c : cases) {
        player.reportDuration(c.duration);
        player.reportPosition(c.position);
        player.reportBuffer(c.buffer);
        EXPECT_DOUBLE_EQ(bar.shownFraction(), c.shown) << c.duration << " " << c.position;
        EXPECT_DOUBLE_EQ(bar.bufferFraction(), c.buffered) << c.duration << " " << c.buffer;
    }
}

TEST_F(SeekBarModelTest,
    drag_pressSeeksNothing_oneSeekOnItsWayLatestWins_releaseSeeksAtOnceAndHoldsTheThumbUntilTheRestart)
{
    player.reportDuration(100000);
    player.reportPosition(10000);
    bar.hover(0.9);
    // press() takes no place of its own, so the thumb jumps to the 0.9 of the hover although the
    // player is at 0.1.
    bar.press();
    EXPECT_TRUE(bar.dragging());
    EXPECT_TRUE(player.seeks.isEmpty()) << "the press sought";
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.9) << "the drag starts at the last hover's place";
    bar.move(0.2);
    // No seek is on its way yet, so the first move goes out at once: 0.2 of 100000 ms is 20000.
    EXPECT_EQ(player.seeks, QList<qint64>{20000});
    // The seek to 20000 has not restarted, so these moves only overwrite one waiting place; 0.5 is
    // what remains of them.
    for (double f : {0.3, 0.4, 0.5})
        bar.move(f);
    EXPECT_EQ(player.seeks.size(), 1) << "moves queued seeks behind the one on its way";
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.5);
    player.reportPosition(11000); // still playing at the old place
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.5);
    // The restart answers the seek to 20000, which frees the bar to send the waiting 0.5 as 50000.
    player.restart();
    EXPECT_EQ(player.seeks, (QList<qint64>{20000, 50000})) << "only the latest move went out";

    // The move to 0.6 waits behind the seek to 0.5; the release replaces both at once.
    bar.move(0.6);
    bar.release(0.7);
    EXPECT_EQ(player.seeks, (QList<qint64>{20000, 50000, 70000})) << "the release waited for the drag's seek";
    EXPECT_FALSE(bar.dragging());
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.7);
    player.reportPosition(50100); // reported before the release's seek restarted
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.7);
    // Two seeks are unanswered here, 50000 and 70000, hence two restarts. Had the release left the
    // move to 0.6 waiting, one of them would send 60000.
    player.restart();
    player.restart();
    EXPECT_EQ(player.seeks, (QList<qint64>{20000, 50000, 70000})) << "the waiting move never went out";
    // With the last seek answered, reported positions move the thumb again: 71000 of 100000 is
    // 0.71.
    player.reportPosition(71000);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.71);
}

TEST_F(SeekBarModelTest, cancelledDrag_endsAsAReleaseAtTheLastPlace_andPositionsAreFollowedAgain)
{
    player.reportDuration(100000);
    player.reportPosition(10000);
    bar.press();
    bar.move(0.2);
    bar.move(0.4);
    player.restart();
    ASSERT_EQ(player.seeks, (QList<qint64>{20000, 40000}));
    // The first restart sent the waiting 40000 and this one answers it, so no seek is on its way
    // when the drag is cancelled.
    player.restart();

    bar.cancel();
    EXPECT_FALSE(bar.dragging());
    EXPECT_FALSE(bar.hovering());
    EXPECT_EQ(player.seeks.last(), 40000) << "the place the pointer last reached";
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.4);
    player.restart();
    player.reportPosition(41000);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.41) << "the fill follows the player again, not the pointer";

    // Without a drag a cancel only ends the hover: nothing is sought.
    const auto seeks = player.seeks.size();
    bar.hover(0.8);
    bar.cancel();
    EXPECT_EQ(player.seeks.size(), seeks);
    EXPECT_FALSE(bar.hovering());
}

// No duration is ever reported, so a fraction cannot be turned into a position. If the release
// still began to wait for a restart, the report of 3000 at the end would be ignored.
TEST_F(SeekBarModelTest, zeroDuration_pressAndReleaseSeekNothing)
{
    bar.hover(0.5);
    bar.press();
    bar.move(0.6);
    bar.release(0.6);
    EXPECT_TRUE(player.seeks.isEmpty());
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0);
    player.reportPosition(3000);
    EXPECT_EQ(bar.positionMs(), 3000) << "positions still flow: no seek is waited for";
}

TEST_F(SeekBarModelTest, completed_resetsTheBarOnly_theTimeTextKeepsTheLastPosition)
{
    player.reportDuration(60000);
    player.reportPosition(59800);
    player.reportCompleted(true);
    // The last position alone would give 59800 / 60000, almost a full bar; completion overrides it
    // for the fraction, while the text still shows 59800 ms, cut to whole seconds as 00:59.
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0);
    EXPECT_EQ(bar.timeText(), QStringLiteral("00:59 / 01:00"));
}

TEST_F(SeekBarModelTest, drag_timeTextFollowsEveryReportedPosition_whileTheThumbFollowsThePointer)
{
    player.reportDuration(100000);
    player.reportPosition(10000);
    bar.hover(0.1);
    bar.press();
    bar.move(0.5);
    player.reportPosition(11000); // still at the old place: the seek has not restarted
    EXPECT_EQ(bar.timeText(), QStringLiteral("00:11 / 01:40"));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.5);
    player.restart();
    // No position is reported between the restart and this check: the restart of the seek to 50000
    // is enough to move the text to 00:50.
    EXPECT_EQ(bar.timeText(), QStringLiteral("00:50 / 01:40"));
    player.reportPosition(52000);
    EXPECT_EQ(bar.timeText(), QStringLiteral("00:52 / 01:40"));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.5) << "the thumb stays under the pointer while dragging";
}

TEST_F(SeekBarModelTest, seekNeverRestarted_positionsAreFollowedAgainAfterTheWait_andTheWaitingSeekGoesOut)
{
    player.reportDuration(100000);
    player.reportPosition(10000);
    bar.hover(0.2);
    bar.press();
    bar.move(0.2);
    bar.move(0.6); // waits behind the seek to 0.2, which the player never restarts from
    ASSERT_EQ(player.seeks, QList<qint64> {20000});
    bar.release(0.7);
    ASSERT_EQ(player.seeks, (QList<qint64> {20000, 70000}));
    player.reportPosition(10500);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.7) << "an old position pulled the thumb back at once";

    // This waits in real time with the event loop running; the extra 100 ms makes sure the bar's
    // own wait has run out before the next position is reported.
    QTest::qWait(int(SeekBarModel::kRestartWait.count()) + 100);
    player.reportPosition(11500);
    // 11500 of 100000 is 0.115: after the wait the bar gives up on the seek and lets the player's
    // position move the thumb, even though it is still the old place.
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.115)
        << "positions stayed ignored after a seek that never restarted";
    player.reportPosition(12000);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.12);
    EXPECT_EQ(player.seeks, (QList<qint64> {20000, 70000})) << "the release had replaced the waiting move";

    // A drag whose first seek never restarts sends its waiting place once the wait is over.
    bar.hover(0.3);
    bar.press();
    bar.move(0.3);
    bar.move(0.4);
    // The third seek is 30000, sent by the first move; the move to 0.4 waits behind it.
    ASSERT_EQ(player.seeks.size(), 3);
    QTest::qWait(int(SeekBarModel::kRestartWait.count()) + 100);
    player.reportPosition(12500);
    // restart() is not called anywhere in this test, so 40000 goes out without the seek before it
    // ever being answered.
    EXPECT_EQ(player.seeks, (QList<qint64> {20000, 70000, 30000, 40000}));
}

TEST(PlayerTimeTest, playerTimeText_table)
{
    // Parts of a second are cut off, not rounded: 75999 ms stays 01:15. Hours appear only once
    // there are some (3723000 ms is 1 h 2 min 3 s) and may pass two digits, and a negative time
    // reads as zero.
    const std::pair<qint64, const char *> cases[] = {
        {0, "00:00"},       {75000, "01:15"},      {75999, "01:15"},
        {3723000, "01:02:03"}, {360000000, "100:00:00"}, {-5000, "00:00"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(playerTimeText(ms), QString::fromLatin1(text)) << ms;
}

} // namespace
} // namespace tolvex::controls
