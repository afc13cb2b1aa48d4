// The live grid of the root view against a local hub serving real streams: a layout change
// keeps the connection of every cell that stays on screen, counted per stream address by the hub.
#include "live_root_view_fixture.h"

#include "features/live/application/live_channel_selection.h"

using namespace tolvex;

namespace {

// Six channels: four of one device, two of another.
const std::pair<QString, int> kChannels[] = {{QStringLiteral("862030000041024"), 1}, {QStringLiteral("862030000041024"), 2},
    {QStringLiteral("862030000041024"), 3}, {QStringLiteral("862030000041024"), 4}, {QStringLiteral("862030000041032"), 1},
    {QStringLiteral("862030000041032"), 2}};

class LiveGridConnectionsTest : public live::testing::LiveRootViewFixture
{
protected:
    /// The hub's counts for the stream of the index-th channel: opened and open connections.
    std::pair<int, int> counts(int index)
    {
        const auto &[imei, channel] = kChannels[index];
        const QString suffix = QStringLiteral("/%1_%2_1.flv").arg(imei).arg(channel);
        const auto connections = hub.liveStreams().connections();
        for (auto it = connections.cbegin(); it != connections.cend(); ++it) {
            if (it.key().endsWith(suffix))
                return {it->opened, it->open};
        }
        return {0, 0};
    }
    /// After a change, time for any reopening to reach the hub.
    static void settle() { QTest::qWait(1500); }
};

TEST_F(LiveGridConnectionsTest, layoutChanges_keepEachVisibleCellsConnection)
{
    router()->go(QStringLiteral("/live"));
    // The grid and the selection live while the screen watches them: it has to be there first.
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    setLayout(3, 2);
    for (const auto &[imei, channel] : kChannels)
        container().notifier(live::deviceChannelSelectedControllerProvider).add(imei, {channel, QString()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 6; }, 20'000));

    const std::pair<int, int> kept{1, 1};
    for (const auto &[columns, rows] : {std::pair{4, 3}, std::pair{16, 9}, std::pair{3, 3}, std::pair{3, 2}}) {
        setLayout(columns, rows);
        settle();
        for (int index = 0; index < 6; ++index)
            EXPECT_EQ(counts(index), kept) << "channel " << index << " in " << columns << " x " << rows;
    }

    // Cells that leave the screen close their streams; coming back opens new ones, and the cells
    // that stayed keep their own.
    setLayout(2, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 4; }, 10'000));
    EXPECT_EQ(counts(4), (std::pair{1, 0}));
    setLayout(3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 6; }, 20'000));
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(counts(index), kept) << "channel " << index;
    EXPECT_EQ(counts(4), (std::pair{2, 1}));
}

} // namespace
