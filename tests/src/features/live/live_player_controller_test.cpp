// The live address and player holders against the local hub, with a fake player (and the real
// one where the player's own release is what is tested).
#include "live_session_fixture.h"
#include "live_media.h"

#include "core/media/release_queue.h"
#include "core/startup/replay_library.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/mpv_live_player.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <QTest>

using namespace std::chrono_literals;
using tolvex::testing::requestCount;
using tolvex::testing::waitUntil;

namespace tolvex::live {
namespace {

using LivePlayerControllerTest = LiveSessionFixture;

// Each watch subscribes to the player's provider, which asks the hub for the address and then has
// the factory make the player. The fake records every call, so the test reads the opening back
// from its fields once the player has been handed out.
TEST_F(LivePlayerControllerTest, open_selectedChannel_opensMutedWithTheLiveOptions)
{
    select(kKey);
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return hasPlayer(); }));
    // Stops the test here if nothing was made, because front() on an empty vector is undefined.
    ASSERT_EQ(m_factory->made.size(), 1u);
    const auto &made = *m_factory->made.front();
    // The default node and the sub stream, over the web scheme.
    EXPECT_EQ(made.address(),
        QUrl(QStringLiteral("http://127.0.0.1:%1/live/ist-live-2/%2_2_1.flv").arg(hub.port()).arg(kImei)));
    EXPECT_EQ(made.bufferRange, std::pair(0ms, 1000ms));
    // Only the count and the first option are pinned, so adding or dropping a player option
    // changes the 9 here.
    EXPECT_EQ(made.properties.size(), 9);
    EXPECT_EQ(made.properties.first(), std::pair(QStringLiteral("avformat.avioflags"), QStringLiteral("direct")));
    // The whole list is compared: exactly one volume call, to zero, so a second call would fail
    // here too.
    EXPECT_EQ(made.volumes, std::vector<double>{0.0});
    EXPECT_EQ(made.initializeCount, 1);
}

// Without a selection the provider still settles, as data holding no player, not as an error or an
// endless loading state. Waiting for that data first gives the zero counts below their meaning.
TEST_F(LivePlayerControllerTest, open_notSelected_noPlayerAndNoRequest)
{
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return player().isData(); }));
    EXPECT_FALSE(player().value());
    EXPECT_EQ(requestCount(hub, kLivePath), 0);
    EXPECT_TRUE(m_factory->made.empty());
}

// Three watches over two keys give two players and two requests; one player per view would give
// three of each.
TEST_F(LivePlayerControllerTest, views_sameKeyShareOnePlayerAndRequest_otherChannelGetsItsOwn)
{
    const devices::LiveKey other{3, kImei};
    // Both channels are selected before any watch, since an unselected channel settles without a
    // player.
    select(kKey);
    select(other);
    const auto cell = watch();
    const auto preview = watch();
    const auto otherCell = watch(other);
    ASSERT_TRUE(waitUntil([&] { return hasPlayer() && hasPlayer(other); }));
    EXPECT_EQ(m_factory->made.size(), 2u);
    EXPECT_EQ(requestCount(hub, kLivePath), 2);
    EXPECT_NE(player().value(), player(other).value());
}

// The view keeps watching throughout, so it is the lost selection that releases the player, not
// the end of its last watcher.
TEST_F(LivePlayerControllerTest, selection_channelRemoved_releasesItsPlayer)
{
    select(kKey);
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return hasPlayer(); }));
    container.notifier(deviceChannelSelectedControllerProvider).remove(kImei, {kKey.channelId, QString()});
    // A loading state does not end this wait; the provider has to settle again, this time without
    // a player.
    ASSERT_TRUE(waitUntil([&] { return player().isData() && !player().value(); }));
    EXPECT_EQ(m_factory->made.front()->releaseCount, 1);
}

TEST_F(LivePlayerControllerTest, node_newGlobalChoice_leavesTheRunningPlayer)
{
    select(kKey);
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return hasPlayer(); }));
    // The nodes are read without a wait, so they must already be loaded by the time the player
    // exists. More than one is required, or there would be no other node to choose.
    auto nodes = container.read(liveMediaServerNodesProvider);
    ASSERT_TRUE(nodes.isData() && nodes.value().size() > 1);
    container.notifier(globalLiveMediaServerNodeProvider).select(nodes.value().first());
    // That nothing happens cannot be waited for, so a wrong reopening gets 300 ms to show up in
    // the counts.
    QTest::qWait(300);
    EXPECT_EQ(m_factory->made.size(), 1u);
    EXPECT_EQ(m_factory->made.front()->releaseCount, 0);
    EXPECT_EQ(requestCount(hub, kLivePath), 1);
}

// Each refresh replaces the player but not its address. After refresh 3, for example, four players
// have been made, made[2] has been released once and made[3] is the one the provider hands out.
TEST_F(LivePlayerControllerTest, refresh_makesANewPlayerOnTheHeldAddress)
{
    select(kKey);
    const auto view = watch();
    const auto controller = container.listen(livePlayerScreenControllerProvider(kKey), [](const auto &) {});
    ASSERT_TRUE(waitUntil([&] { return hasPlayer(); }));
    for (int refresh = 1; refresh <= 5; ++refresh) {
        container.notifier(livePlayerScreenControllerProvider(kKey)).refreshVideoPlayer();
        ASSERT_TRUE(waitUntil([&] { return container.read(livePlayerScreenControllerProvider(kKey)).isData(); }));
        // Checked with ASSERT, since the next line indexes into the list.
        ASSERT_EQ(m_factory->made.size(), std::size_t(refresh + 1));
        EXPECT_EQ(m_factory->made[std::size_t(refresh - 1)]->releaseCount, 1);
        EXPECT_EQ(player().value(), m_factory->made.back());
    }
    // Still the request of the first opening: five refreshes asked the hub for nothing.
    EXPECT_EQ(requestCount(hub, kLivePath), 1);
}

// The held volume call stops the opening between making the player and initializing it. Ending the
// only watch at that point must still release the player, once, and must not go on to initialize
// it.
TEST_F(LivePlayerControllerTest, discard_duringTheVolumeWait_releasesThePlayer)
{
    m_factory->holdVolume = true;
    select(kKey);
    {
        const auto view = watch();
        // The emptiness check comes first because the condition is polled before the factory has
        // made anything.
        ASSERT_TRUE(waitUntil([&] { return !m_factory->made.empty() && m_factory->made.front()->volumePending(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return !container.contains(livePlayerControllerProvider(kKey)); }));
    EXPECT_EQ(m_factory->made.front()->releaseCount, 1);
    EXPECT_EQ(m_factory->made.front()->initializeCount, 0);
}

// The failure is persistent, so the retry meets it as well: the first request and one retry make
// two. The address provider's error then shows as the player's error.
TEST_F(LivePlayerControllerTest, url_serviceUnavailable_retriedOnceThenFails)
{
    hub.addFailure({.path = kLivePath, .mode = testhub::FailureMode::Status, .status = 503, .persistent = true});
    select(kKey);
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return player().isError(); }));
    EXPECT_EQ(requestCount(hub, kLivePath), 2);
    EXPECT_TRUE(container.read(liveUrlProvider(kKey)).isError());
}

// The same setup as for the 503 answer, but a refusal by code ends in the error after a single
// request.
TEST_F(LivePlayerControllerTest, url_permissionRefused_notRetried)
{
    hub.addFailure({.path = kLivePath, .mode = testhub::FailureMode::BodyCode, .code = 2007, .persistent = true});
    select(kKey);
    const auto view = watch();
    ASSERT_TRUE(waitUntil([&] { return player().isError(); }));
    EXPECT_EQ(requestCount(hub, kLivePath), 1);
}

TEST_F(LivePlayerControllerTest, refresh_realPlayers100Times_releasesEveryOne)
{
    // Each refresh releases a player on the worker while the next one starts: libmpv ends the
    // process if a core goes while its render context still exists.
    ASSERT_EQ(startup::initializeReplayPlayerLibrary(), QString());
    ASSERT_TRUE(hub.setLiveMedia(testing::liveMediaPath()));
    // The test keeps its own share of the queue, so that it can wait for the releases after the
    // players are gone.
    auto releaseQueue = std::make_shared<media::ReleaseQueue>();
    // A container of its own, so that the real factory takes the place of the fixture's fake one.
    state::Container real;
    tolvex::testing::useLocalHub(real, hub, store);
    real.overrideWithValue(livePlayerFactoryProvider,
        std::shared_ptr<LivePlayerFactory>(std::make_shared<MpvLivePlayerFactory>(releaseQueue)));
    auto session = real.listen(auth::authControllerProvider, [](const auth::AuthController::Session &) {});
    // Waits until a session is present before a channel is added.
    ASSERT_TRUE(waitUntil([&] {
        const auto value = real.read(auth::authControllerProvider);
        return value.isData() && value.value();
    }));
    real.notifier(deviceChannelSelectedControllerProvider).add(kImei, {kKey.channelId, QString()});
    {
        // Both subscriptions end with this block, which lets the provider be discarded and its
        // last player released.
        auto view = real.listen(livePlayerControllerProvider(kKey), [](const PlayerValue &) {});
        auto controller = real.listen(livePlayerScreenControllerProvider(kKey), [](const auto &) {});
        for (int i = 0; i < 100; ++i) {
            real.notifier(livePlayerScreenControllerProvider(kKey)).refreshVideoPlayer();
            // Each refresh is waited for, so the hundred replacements run one after another and
            // none is started over a pending one.
            ASSERT_TRUE(waitUntil([&] { return real.read(livePlayerScreenControllerProvider(kKey)).isData(); }));
        }
    }
    // The order matters: the provider must be gone before the queue is waited for, or the queue
    // could be idle before the last player reaches it. The hub's count comes last, polled because
    // the server may notice a closed connection a little later.
    ASSERT_TRUE(waitUntil([&] { return !real.contains(livePlayerControllerProvider(kKey)); }));
    releaseQueue->waitIdle();
    EXPECT_TRUE(waitUntil([&] { return hub.liveStreams().connectionCount() == 0; }, 5000));
}

} // namespace
} // namespace tolvex::live
