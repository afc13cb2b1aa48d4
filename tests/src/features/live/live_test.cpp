/*
 * Checks the state behind the live views: the channels of a device, which devices are expanded and
 * which channels selected, the media server nodes, and the stream source. Tests on LiveTest go
 * through the local hub, where failures are injected by rule and requests are counted; the others
 * need no hub and run on a container with a virtual clock. The usual path is to record or listen
 * to a provider, change something below it through a notifier, a hub rule or an invalidation, let
 * pending work settle, and compare what was published.
 */
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/live/application/device_channels.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/media_server_nodes.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::live;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;
namespace fleet = tolvex::testing::fleet;

namespace {

/// Live state against the local hub, with the edge customer selected.
class LiveTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        // Kept in a member so the customer selection stays watched until the test ends.
        m_customer = container.listen(customers::selectedCustomerProvider, [](const auto &) {});
        hub::ApiCustomerVo edge;
        edge.id = fleet::kEdgeCustomer;
        container.notifier(customers::selectedCustomerProvider).select(edge, {QStringLiteral("C0001"), fleet::kEdgeCustomer});
    }

private:
    state::Subscription m_customer;
};

QList<DeviceChannel> channels(std::initializer_list<std::pair<qint64, const char *>> list)
{
    QList<DeviceChannel> result;
    for (const auto &[id, name] : list)
        result.append(DeviceChannel{id, QString::fromUtf8(name)});
    return result;
}

// The value is the lower-cased name, so node("Ankara", true) has the value "ankara". Passing
// nullopt leaves the default flag absent, which is a different input from false.
MediaServerNode node(const char *name, std::optional<bool> isDefault)
{
    MediaServerNode result;
    result.default_ = isDefault;
    result.nodeName = QString::fromLatin1(name);
    result.nodeValue = QString::fromLatin1(name).toLower();
    return result;
}

const DeviceChannel kChannel1{1, QStringLiteral("CH1")};
const DeviceChannel kChannel2{2, QStringLiteral("CH2")};

} // namespace

TEST_F(LiveTest, deviceChannelInfo_storedNamesOrCameraCount_channelsOfTheDevice)
{
    struct Case
    {
        // Index handed to fleet::edgeImei, not a channel number.
        int device;
        QList<DeviceChannel> channels;
    };
    // Stored names win over the camera count: device 0 keeps channels 1 and 3 and is not filled up
    // to 4. Without names the count produces CH1, CH2, CH3, and with neither the result is an
    // empty list, not an error.
    const Case cases[] = {
        {0, channels({{1, "Front"}, {3, "Cabin"}})}, // even with 4 cameras
        {1, channels({{1, "Front"}, {2, "Cabin"}})}, // id written 2.0
        {4, channels({{1, "CH1"}, {2, "CH2"}, {3, "CH3"}})},
        {3, {}}, // neither names nor camCount
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        const QString imei = fleet::edgeImei(c.device);
        const auto list = record(container, deviceChannelInfoProvider(imei));
        const auto count = record(container, deviceChannelCountProvider(imei));
        ASSERT_TRUE(settle([&] { return list->last().isData(); }));
        // The wait above covers the list alone; this gives the count time to follow it.
        settle([] { return true; });
        EXPECT_EQ(list->last().value(), c.channels);
        EXPECT_EQ(count->last(), c.channels.size());
    }
}

TEST_F(LiveTest, deviceChannelInfo_namesNotJson_failsWithCountZeroAndLookUpFailing)
{
    const QString imei = fleet::edgeImei(2);
    const auto list = record(container, deviceChannelInfoProvider(imei));
    const auto count = record(container, deviceChannelCountProvider(imei));
    const auto one = record(container, deviceChannelByIdProvider({1, imei}));
    // Waits for the final failure after the retries, both for the list and for the lookup of
    // channel 1, since an error from an early attempt would prove less.
    ASSERT_TRUE(retriesSpent([&] { return list->last().isError() && one->last().isError(); }));
    // The count has no error state of its own here: a list that failed reads as 0.
    EXPECT_EQ(count->last(), 0);
    EXPECT_EQ(requests(fleet::kExpandInfo), 1) << "the expand information is fetched once and kept";
}

TEST_F(LiveTest, deviceChannelById_knownAndUnknownNumber_channelOrNone)
{
    // Device 0 has channels 1 and 3, so 2 is a gap. A lookup by position would find Cabin in
    // second place; a lookup by number must find nothing.
    const QString imei = fleet::edgeImei(0);
    const auto cabin = record(container, deviceChannelByIdProvider({3, imei}));
    const auto missing = record(container, deviceChannelByIdProvider({2, imei}));
    ASSERT_TRUE(settle([&] { return cabin->last().isData() && missing->last().isData(); }));
    EXPECT_EQ(cabin->last().value(), (DeviceChannel{3, QStringLiteral("Cabin")}));
    // An unknown number is data without a channel, so it is told apart from a failed lookup.
    EXPECT_FALSE(missing->last().value());
}

TEST_F(LiveTest, deviceChannelCount_whileRecomputing_keepsThePreviousCount)
{
    const QString imei = fleet::edgeImei(0);
    const auto count = record(container, deviceChannelCountProvider(imei));
    ASSERT_TRUE(settle([&] { return count->last() == 2; }));
    // Invalidates the expand information beneath the list, which makes the list and the count
    // recompute.
    container.invalidate(devices::deviceExpandInfoProvider(imei));
    ASSERT_TRUE(settle([&] { return requests(fleet::kExpandInfo) == 2; }));
    // The 0 comes from before the first answer and the 2 from its two channels. A third entry
    // would mean that the second fetch leaked a loading state into the count.
    EXPECT_EQ(count->values, (QList<qsizetype>{0, 2})) << "never 0 while the list is fetched again";
}

TEST(DeviceChannelExpandedTest, addAndRemove_sameDeviceTwice_listedTwiceRemovedAtOnce)
{
    state::Container container(std::make_shared<state::VirtualClock>());
    const auto watch = container.listen(deviceChannelExpandedControllerProvider, [](const auto &) {});
    auto &expanded = container.notifier(deviceChannelExpandedControllerProvider);
    expanded.add(QStringLiteral("A"));
    expanded.add(QStringLiteral("B"));
    expanded.add(QStringLiteral("A"));
    EXPECT_EQ(container.read(deviceChannelExpandedControllerProvider), (QStringList{"A", "B", "A"}));
    // One remove takes out both copies of A, so the number of adds need not be matched.
    expanded.remove(QStringLiteral("A"));
    EXPECT_EQ(container.read(deviceChannelExpandedControllerProvider), QStringList{"B"});
}

/// The live selection on a container of its own.
class LiveSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current value is not reported on listening, so published counts changes: three
        // effective adds give 3.
        watch = container.listen(deviceChannelSelectedControllerProvider, [this](const auto &) { ++published; });
    }
    DeviceChannelSelectedController &selection() { return container.notifier(deviceChannelSelectedControllerProvider); }
    /// The grid's cells: device and channel in selection order.
    QStringList cells()
    {
        QStringList result;
        // Held in a local so that whatever entries() hands out stays valid for the whole loop.
        const LiveChannelSelection selected = container.read(deviceChannelSelectedControllerProvider);
        for (const auto &entry : selected.entries()) {
            for (qint64 channel : entry.value)
                result.append(entry.imei + u'-' + QString::number(channel));
        }
        return result;
    }

    // Declaration order matters: the container is built from the clock, and the subscription is
    // destroyed before the container it came from.
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    state::Subscription watch;
    int published = 0;
};

TEST_F(LiveSelectionTest, addAndRemove_channels_gridOrderOfFirstChannelThenAdding)
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    // Added as A-2, B-1, A-1. The second channel of A joins its device's group, so it lands ahead
    // of B-1 although it was added later.
    selection().add(a, kChannel2);
    selection().add(b, kChannel1);
    selection().add(a, kChannel1);
    EXPECT_EQ(cells(), (QStringList{"A-2", "A-1", "B-1"}));
    EXPECT_EQ(published, 3);

    selection().add(a, kChannel2);
    EXPECT_EQ(published, 3) << "a channel added twice changes nothing";

    // Removing both channels of A also gives up its place ahead of B, which the next add shows.
    selection().remove(a, kChannel2);
    selection().remove(a, kChannel1);
    EXPECT_EQ(cells(), QStringList{"B-1"});
    selection().add(a, kChannel1);
    EXPECT_EQ(cells(), (QStringList{"B-1", "A-1"})) << "a device that lost its last channel comes last";
    // A device that was never selected reads as an empty list.
    EXPECT_EQ(container.read(deviceChannelSelectedProvider(QStringLiteral("C"))), QList<qint64>{});
}

TEST_F(LiveSelectionTest, isDeviceChannelSelected_removedChannel_falseAtOnce)
{
    const QString a = QStringLiteral("A");
    QList<bool> heard;
    // The final true asks for the current value at once, which accounts for the leading false in
    // heard.
    const auto flag = container.listen(isDeviceChannelSelectedProvider({2, a}), [&heard](bool live) { heard.append(live); }, true);
    selection().add(a, kChannel2);
    // Each change gets a turn of its own, so the derived flag is worked out between changes and an
    // add followed by a remove cannot cancel out unheard.
    clock->runNextTurn();
    // Changes the selection but not the answer for channel 2, so heard must not grow here.
    selection().add(a, kChannel1);
    clock->runNextTurn();
    selection().remove(a, kChannel2);
    clock->runNextTurn();
    EXPECT_EQ(heard, (QList<bool>{false, true, false})) << "told only when its own answer changes";
}

TEST(DefaultLiveNodeTest, defaultNode_liveNodes_firstMarkedElseFirst)
{
    struct Case
    {
        const char *name;
        std::optional<MediaServerNodes> nodes;
        std::optional<QString> defaultNode;
    };
    // With B and C both marked, B wins by coming first. An absent flag counts as not marked, so
    // the first node is taken.
    const Case cases[] = {
        {"second and third marked", MediaServerNodes{node("A", false), node("B", true), node("C", true)}, QStringLiteral("B")},
        {"none marked", MediaServerNodes{node("A", false), node("B", false)}, QStringLiteral("A")},
        {"flag absent", MediaServerNodes{node("A", std::nullopt), node("B", std::nullopt)}, QStringLiteral("A")},
        {"no live nodes", std::nullopt, std::nullopt},
    };
    // Loaded before the cases run because the last one compares a message text.
    S::load(LocaleId{"en", std::nullopt, "US"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state::Container container(std::make_shared<state::VirtualClock>());
        container.overrideWithValue(mediaServerNodesProvider, hub::ApiVideoNodesVo{.liveNodes = c.nodes});
        const auto watch = container.listen(globalLiveMediaServerNodeProvider, [](const auto &) {});
        const auto chosen = container.read(globalLiveMediaServerNodeProvider);
        if (c.defaultNode) {
            ASSERT_TRUE(chosen.isData());
            EXPECT_EQ(chosen.value().nodeName, c.defaultNode);
        } else {
            EXPECT_EQ(chosen.errorText(), QStringLiteral("Exception: No media server nodes"));
            // The same missing list is an error for the default node but an empty list for the
            // provider of live nodes.
            EXPECT_TRUE(container.read(liveMediaServerNodesProvider).value().isEmpty());
        }
    }
}

TEST_F(LiveTest, mediaServerNodes_refusedAnswers_errorBodyOrFallback)
{
    struct Case
    {
        const char *name;
        testhub::FailureRule rule;
        QString error;
    };
    // An error body becomes the message when there is one. An empty body, or an answer refused by
    // its code, gives the fallback text. The rules are persistent so that the retries fail too.
    const Case cases[] = {
        {"code 1", failure(fleet::kVideoNodes, FailureMode::BodyCode, [](auto &r) { r.persistent = true; }),
         QStringLiteral("Exception: Failed to get media server nodes")},
        {"HTTP 500", failure(fleet::kVideoNodes, FailureMode::Status, [](auto &r) {
             r.persistent = true;
             r.body = "nodes are down";
         }),
         QStringLiteral("Exception: nodes are down")},
        {"HTTP 502, empty body", failure(fleet::kVideoNodes, FailureMode::Status, [](auto &r) {
             r.persistent = true;
             r.status = 502;
             r.body = "";
         }),
         QStringLiteral("Exception: Failed to get media server nodes")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one hub and one container. The reset drops the previous rule, the new
        // rule is set before anything is fetched, and the invalidation discards the error kept
        // from the previous case.
        hub.reset();
        hub.addFailure(c.rule);
        container.invalidate(mediaServerNodesProvider);
        const auto nodes = record(container, defaultLiveMediaServerNodesProvider);
        ASSERT_TRUE(retriesSpent([&] { return container.read(mediaServerNodesProvider).isError(); }));
        // The wait above watches the source provider; the recorded one is derived from it and may
        // need another pass to take over the error.
        settle([] { return true; });
        EXPECT_EQ(nodes->last().errorText(), c.error);
    }
}

TEST_F(LiveTest, mediaServerNodes_afterFinalFailure_fetchedAgainByTheNextViewAndForTheNextAccount)
{
    hub.addFailure(failure(fleet::kVideoNodes, FailureMode::Status, [](auto &r) { r.persistent = true; }));
    auto nodes = record(container, liveMediaServerNodesProvider);
    ASSERT_TRUE(retriesSpent([&] { return nodes->last().isError(); }));
    // Drops the recorder, as when a view closes, so that nothing is asking for the nodes.
    nodes.reset();
    // Clears the failure and also the request count, so the counts below start from 0.
    hub.reset();
    // Ten minutes with a working hub would expose a retry that was still scheduled.
    clock->advance(std::chrono::minutes(10));
    settle([] { return true; });
    EXPECT_EQ(requests(fleet::kVideoNodes), 0) << "a failure stays until a view asks again";

    // Called before the next view listens, so that the view gets a new fetch instead of the kept
    // error.
    refreshFailedMediaServerNodes(container);
    nodes = record(container, liveMediaServerNodesProvider);
    ASSERT_TRUE(settle([&] { return nodes->last().isData(); }));
    EXPECT_EQ(nodes->last().value().size(), 3);
    refreshFailedMediaServerNodes(container);
    settle([] { return true; });
    EXPECT_EQ(requests(fleet::kVideoNodes), 1) << "lists that came are kept";

    // The recorder stays in place across the change of account, and the count goes from 1 to 2:
    // nodes fetched for one account are not reused for the next.
    signOut();
    signIn(QStringLiteral("operator"), QStringLiteral("Güvenli-Şifre1"));
    ASSERT_TRUE(settle([&] { return requests(fleet::kVideoNodes) == 2 && nodes->last().isData(); }));
}

TEST_F(LiveTest, streamSourceAndNode_globalChoice_readByChannelsMadeAfterIt)
{
    const devices::LiveKey playing{1, fleet::edgeImei(0)};
    const devices::LiveKey added{2, fleet::edgeImei(0)};
    // Not const, because the test drops this subscription later to end the watch on the global
    // choice.
    auto screen = container.listen(globalLiveStreamSourceProvider, [](auto) {});
    const auto nodeOfScreen = container.listen(globalLiveMediaServerNodeProvider, [](const auto &) {});
    // Created before the choice changes, so this channel has already taken the sub stream.
    const auto playingSource = container.listen(liveStreamSourceProvider(playing), [](auto) {});
    const auto playingNode = record(container, liveMediaServerNodeProvider(playing));
    ASSERT_TRUE(settle([&] { return playingNode->last().isData(); }));
    EXPECT_EQ(playingNode->last().value().nodeValue, QStringLiteral("ist-live-2")) << "the default node";
    EXPECT_EQ(container.read(liveStreamSourceProvider(playing)), LiveStreamSource::substream);

    auto &settings = container.notifier(liveSettingsScreenControllerProvider);
    settings.setGlobalLiveStreamSource(LiveStreamSource::mainstream);
    settings.setGlobalLiveMediaServerNode(node("Ankara", true));
    settle([] { return true; });
    EXPECT_TRUE(container.read(liveSettingsScreenControllerProvider).isData());
    EXPECT_EQ(container.read(liveStreamSourceProvider(playing)), LiveStreamSource::substream) << "not reopened";
    // First read after the change, so this channel starts from the new choice.
    EXPECT_EQ(container.read(liveStreamSourceProvider(added)), LiveStreamSource::mainstream);
    EXPECT_EQ(bitstreamType(container.read(liveStreamSourceProvider(added))), 0);
    EXPECT_EQ(playingNode->last().value().nodeValue, QStringLiteral("ankara")) << "the node is always the global one";

    screen.reset();
    settle([] { return true; });
    // Channel 3 has not been read before, so it takes the global choice as it is now. The
    // subscription on the playing channel's source is still held, yet it does not keep that choice
    // alive.
    EXPECT_EQ(container.read(liveStreamSourceProvider({3, fleet::edgeImei(0)})), LiveStreamSource::substream)
        << "once nothing watches the choice, it starts again from the sub stream";
}
