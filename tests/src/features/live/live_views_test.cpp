// The views of a live channel's player against the local hub with fake players: the holder's
// stages, one retry count per channel however many views show it, and the watching limit.
#include "live_session_fixture.h"

#include "features/live/application/live_player_retry_controller.h"
#include "features/live/application/live_player_timer_controller.h"
#include "features/live/presentation/manager/live_player_holder_model.h"
#include "features/live/presentation/manager/live_player_view_model.h"

#include <QTest>

using namespace std::chrono_literals;
using tolvex::testing::waitUntil;

namespace tolvex::live {
namespace {

/// What a view of the channel builds: the holder's model and a picture view fed by it.
struct ChannelView
{
    explicit ChannelView(state::Container &container, const devices::LiveKey &key = kKey)
    {
        // Both models learn their channel before either is attached, so attach() already has a key
        // to work with.
        for (devices::RowViewModel *model : std::initializer_list<devices::RowViewModel *>{&holder, &picture}) {
            model->setImei(key.imei);
            model->setChannelId(int(key.channelId));
        }
        // Connected before attach(), so that a player arriving during it is not missed. With the
        // picture as context, the connection ends when the picture is destroyed.
        QObject::connect(&holder, &LivePlayerHolderModel::playerChanged, &picture,
                         [this] { picture.setPlayer(holder.player()); });
        holder.attach(container);
        picture.attach(container);
        // Covers a player the holder already has without having signalled a change.
        picture.setPlayer(holder.player());
    }
    // Declared before the picture and so destroyed after it: the holder outlives the view it
    // feeds.
    LivePlayerHolderModel holder;
    LivePlayerViewModel picture;
};

// The text is taken verbatim, so a test can compare errorDescription() with exactly what it passed
// in.
LivePlayerValue failedWith(const QString &description)
{
    LivePlayerValue value;
    value.error = CatalogueText::verbatim(description);
    return value;
}

LivePlayerValue playing()
{
    LivePlayerValue value;
    value.initialized = true;
    value.playing = true;
    return value;
}

class LiveViewsTest : public LiveSessionFixture
{
protected:
    // Needs at least one player made. The factory's list keeps released players too, so a
    // reference stays usable after a reopen.
    testing::FakeLivePlayer &latest() { return *m_factory->made.back(); }
    // Counts all players made so far, released ones included: one first open plus the reopens.
    std::size_t opened() const { return m_factory->made.size(); }
    /// The latest player fails; waits until the views have done what they do about it.
    void failLatest()
    {
        latest().report(failedWith(QStringLiteral("connection refused")));
        // Lets the event loop run, so that a reopen queued by the failure can start before the
        // wait below looks at the controller. The result of that wait is ignored; callers check
        // the outcome themselves.
        QTest::qWait(50);
        waitUntil([&] { return container.read(livePlayerScreenControllerProvider(kKey)).isData(); });
    }
    void initializeLatest() { latest().report(playing()); }
    // The stage alone does not tell, because it stays Ready while one player is being replaced by
    // the next. A player must be there as well.
    bool ready(const ChannelView &view) const
    {
        return view.holder.stage() == LivePlayerHolderModel::Stage::Ready && view.holder.player();
    }
};

TEST_F(LiveViewsTest, failures_threeViewsOfOneChannel_oneReopenEachUpToFive)
{
    select(kKey);
    // Three views share one channel. If each view counted or reopened for itself, a single failure
    // would open up to three players.
    ChannelView cell(container), preview(container), fullscreen(container);
    ASSERT_TRUE(waitUntil([&] { return ready(cell) && ready(fullscreen); }));
    for (int failure = 1; failure <= 7; ++failure) {
        failLatest();
        ASSERT_TRUE(waitUntil([&] { return ready(cell); }));
        // With a limit of five, the count after failures 1 to 7 is 2, 3, 4, 5, 6, 6, 6. The last
        // two failures open nothing.
        EXPECT_EQ(opened(), std::size_t(1 + std::min(failure, LivePlayerRetryController::kMaxRetries)));
    }
    // Once the retries are used up, the failed player stays in place: the holder is still Ready
    // and the picture shows the error.
    EXPECT_EQ(cell.picture.state(), LivePlayerViewModel::State::Failed);
    EXPECT_EQ(preview.picture.errorDescription(), QStringLiteral("connection refused"));
}

TEST_F(LiveViewsTest, failures_successBetween_countStartsAgain)
{
    select(kKey);
    ChannelView cell(container);
    ASSERT_TRUE(waitUntil([&] { return ready(cell); }));
    // Four failures give five players and leave one retry, so the success comes before the limit
    // is reached.
    for (int failure = 0; failure < 4; ++failure)
        failLatest();
    ASSERT_TRUE(waitUntil([&] { return opened() == 5u && ready(cell); }));
    initializeLatest();
    EXPECT_EQ(container.read(livePlayerRetryControllerProvider(kKey)), 0);
    for (int failure = 0; failure < 6; ++failure)
        failLatest();
    // Five players from before plus five reopens. The sixth failure after the success opens
    // nothing; without the reset the total would have stopped at 6.
    EXPECT_EQ(opened(), 10u);
}

TEST_F(LiveViewsTest, reopen_holderReleasesThePlayer_viewsLetGoAtOnceAndKeepTheirStage)
{
    select(kKey);
    ChannelView cell(container);
    ASSERT_TRUE(waitUntil([&] { return ready(cell); }));
    initializeLatest();
    // Held across the reopen on purpose, to compare addresses and to count calls that reach the
    // old player after its release.
    testing::FakeLivePlayer &first = latest();
    EXPECT_EQ(first.playCount, 1);
    container.notifier(livePlayerScreenControllerProvider(kKey)).refreshVideoPlayer();
    ASSERT_TRUE(waitUntil([&] { return first.released(); }));
    // Checked as soon as the release is seen, without waiting for the new player: by then neither
    // model may still point to the old one.
    EXPECT_NE(cell.holder.player(), &first);
    EXPECT_NE(cell.picture.player(), &first);
    EXPECT_EQ(cell.holder.stage(), LivePlayerHolderModel::Stage::Ready);
    ASSERT_TRUE(waitUntil([&] { return ready(cell) && opened() == 2u; }));
    EXPECT_EQ(cell.picture.player(), &latest());
    EXPECT_EQ(latest().playCount, 1);
    // The timer runs out after the new player came: the old one is not paused.
    container.notifier(livePlayerTimerControllerProvider(kKey)).setDuration(1s);
    ASSERT_TRUE(waitUntil([&] { return container.read(livePlayerTimerControllerProvider(kKey)).isExpired; }));
    // A view or timer still holding the old player would show up here as a call after release.
    EXPECT_EQ(first.callsAfterRelease, 0);
    EXPECT_EQ(latest().pauseCount, 1);
}

TEST_F(LiveViewsTest, failure_channelRemovedBeforeTheReopenRuns_notReopened)
{
    select(kKey);
    // On the heap, so that the view can be destroyed in the middle of the test.
    auto cell = std::make_unique<ChannelView>(container);
    ASSERT_TRUE(waitUntil([&] { return ready(*cell); }));
    // The event loop does not run between this report and the removal, so a reopen queued by the
    // failure is still pending when the channel and its view go.
    latest().report(failedWith(QStringLiteral("gone")));
    container.notifier(deviceChannelSelectedControllerProvider).remove(kKey.imei, {kKey.channelId, QString()});
    cell.reset();
    // Gives a pending reopen time to run, so that a count of 1 shows it was dropped and not merely
    // late.
    QTest::qWait(100);
    EXPECT_EQ(opened(), 1u);
}

TEST_F(LiveViewsTest, expiry_pausesAndNeitherReopensNorLetsALaterViewPlay)
{
    select(kKey);
    ChannelView cell(container);
    ASSERT_TRUE(waitUntil([&] { return ready(cell); }));
    container.notifier(livePlayerTimerControllerProvider(kKey)).setDuration(1s);
    ASSERT_TRUE(waitUntil([&] { return container.read(livePlayerTimerControllerProvider(kKey)).isExpired; }));
    EXPECT_EQ(latest().pauseCount, 1);
    latest().report(failedWith(QStringLiteral("dropped")));
    QTest::qWait(50);
    // The failure came after the time ran out, so it uses no retry and the paused player stays the
    // only one.
    EXPECT_EQ(opened(), 1u);
    ChannelView fullscreen(container);
    // The late view finds the time already expired: it adds a second pause and no play.
    EXPECT_EQ(latest().playCount, 1);
    EXPECT_EQ(latest().pauseCount, 2);
}

TEST_F(LiveViewsTest, refreshAndRemove_aHundredTimes_leaveEveryPlayerReleasedAndUntouched)
{
    // Run under AddressSanitizer, this also shows that no view, holder or queued reopen reaches
    // into a player, view or holder that is gone.
    for (int round = 0; round < 100; ++round) {
        // Each round ends by removing the channel, so it has to be selected again.
        select(kKey);
        auto cell = std::make_unique<ChannelView>(container);
        ASSERT_TRUE(waitUntil([&] { return ready(*cell); })) << round;
        container.notifier(livePlayerScreenControllerProvider(kKey)).refreshVideoPlayer();
        // Odd rounds fail the newest player right after the refresh and remove the channel while
        // that work is pending. Even rounds first wait for a replacement that is not released,
        // since the newest player may still be the old one.
        if (round % 2)
            latest().report(failedWith(QStringLiteral("dropped")));
        else
            ASSERT_TRUE(waitUntil([&] { return ready(*cell) && !latest().released(); })) << round;
        container.notifier(deviceChannelSelectedControllerProvider).remove(kKey.imei, {kKey.channelId, QString()});
        cell.reset();
    }
    // The last round's queued work must run out before the players are checked.
    QTest::qWait(100);
    for (const auto &made : m_factory->made) {
        EXPECT_TRUE(made->released());
        EXPECT_EQ(made->callsAfterRelease, 0);
    }
}

TEST(WatchingTimeTextTest, watchingTimeText_minutesUnwrapped)
{
    // Minutes are padded to two digits but not turned into hours: 6001 s is 100 minutes and 1
    // second, hence 100:01.
    const std::pair<int, const char *> cases[] = {{600, "10:00"}, {3600, "60:00"}, {59, "00:59"}, {0, "00:00"}, {6001, "100:01"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(watchingTimeText(std::chrono::seconds(seconds)), QLatin1String(text));
}

} // namespace
} // namespace tolvex::live
