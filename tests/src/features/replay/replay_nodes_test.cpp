/*
 * Checks how the replay media server node is chosen: the first entry marked as default, else the
 * first entry, else an error. The table test puts node lists straight into a container, while the
 * hub test has them fetched through a failure, a refresh and a choice by hand. Both record the
 * global node from the start and judge its last value.
 */
#include "core/state/errors.h"
#include "features/replay/application/replay_nodes.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::replay;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;
namespace fleet = tolvex::testing::fleet;

namespace {

// An absent flag and a flag of false are different inputs, hence the optional. The value is the
// name in lower case, so "N1" gets "n1".
MediaServerNode node(const char *name, std::optional<bool> isDefault)
{
    MediaServerNode result;
    result.default_ = isDefault;
    result.nodeName = QString::fromLatin1(name);
    result.nodeValue = QString::fromLatin1(name).toLower();
    return result;
}

TEST(ReplayNodesTest, defaultAndGlobalNode_replayNodes_firstMarkedElseFirstElseFailing)
{
    struct Case
    {
        const char *name;
        std::optional<MediaServerNodes> nodes;
        std::optional<QString> defaultNode;
    };
    const Case cases[] = {
        {"second and third marked", MediaServerNodes{node("N1", std::nullopt), node("N2", true), node("N3", true)},
         QStringLiteral("N2")},
        {"first marked false, second without flag", MediaServerNodes{node("N1", false), node("N2", std::nullopt)},
         QStringLiteral("N1")},
        {"list absent", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state::Container container;
        hub::ApiVideoNodesVo lists;
        // The live list has a marked node of its own, so taking the default from the wrong list
        // would show up as "Live".
        lists.liveNodes = MediaServerNodes{node("Live", true)};
        lists.replayNodes = c.nodes;
        container.overrideWithValue(live::mediaServerNodesProvider, lists);
        const auto global = record(container, globalReplayMediaServerNodeProvider);
        // An absent list reads as an empty one, without an error; only choosing a default from it
        // fails.
        EXPECT_EQ(container.read(replayMediaServerNodesProvider).value(), c.nodes.value_or(MediaServerNodes()));
        if (c.defaultNode) {
            ASSERT_TRUE(global->last().isData());
            EXPECT_EQ(global->last().value().nodeName, c.defaultNode);
            EXPECT_EQ(container.read(defaultReplayMediaServerNodesProvider).value().nodeName, c.defaultNode);
        } else {
            ASSERT_TRUE(global->last().isError());
            EXPECT_THROW(std::rethrow_exception(global->last().error()), state::ProgrammingError);
        }
    }
}

class ReplayNodesHubTest : public tolvex::testing::FleetFixture
{
};

TEST_F(ReplayNodesHubTest, globalNode_selectThenNodeListsFetchedAgainAfterFailure_followsTheDefault)
{
    // Persistent, so that the retries fail too and the error becomes final.
    hub.addFailure(failure(fleet::kVideoNodes, FailureMode::Status, [](auto &r) { r.persistent = true; }));
    const auto global = record(container, globalReplayMediaServerNodeProvider);
    ASSERT_TRUE(retriesSpent([&] { return container.read(live::mediaServerNodesProvider).isError(); }));
    settle([] { return true; });
    EXPECT_TRUE(global->last().isError()) << "failed node lists fail the replay node";

    // The reset comes before the refresh, as the failure rule would otherwise fail that fetch as
    // well. It also restarts the request count, which is why a single request is expected at the
    // end.
    hub.reset();
    live::refreshFailedMediaServerNodes(container);
    ASSERT_TRUE(settle([&] { return global->last().isData(); }));
    const MediaServerNode defaultNode = global->last().value();
    EXPECT_TRUE(defaultNode.default_.value_or(false));

    const MediaServerNode other = container.read(replayMediaServerNodesProvider).value().constLast();
    container.notifier(globalReplayMediaServerNodeProvider).select(other);
    EXPECT_EQ(global->last().value(), other);
    EXPECT_EQ(requests( fleet::kVideoNodes), 1) << "the choice asks the service nothing";
}

} // namespace
