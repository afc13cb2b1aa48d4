/*
 * Derives the replay nodes from the shared node lists, picks a default among them and lets
 * select() override it. Each step watches the one before, so a change upstream runs the later ones
 * again, down to build(), whose result then replaces a selected node.
 */
#include "features/replay/application/replay_nodes.h"

#include "core/state/container.h"
#include "core/state/errors.h"
#include "features/devices/application/async_derive.h"

#include <algorithm>

namespace tolvex::replay {

const state::Provider<state::AsyncValue<MediaServerNodes>> replayMediaServerNodesProvider(
    [](state::Ref &ref) {
        return devices::mapAsync(ref.watch(live::mediaServerNodesProvider), [](const hub::ApiVideoNodesVo &nodes) {
            return nodes.replayNodes.value_or(MediaServerNodes());
        });
    },
    state::ProviderOptions{.keepForRun = true});

const state::Provider<state::AsyncValue<MediaServerNode>> defaultReplayMediaServerNodesProvider(
    [](state::Ref &ref) {
        const state::AsyncValue<MediaServerNodes> nodes = ref.watch(replayMediaServerNodesProvider);
        // isData() comes first because value() is wanted only once the list has arrived. An empty
        // list ends here as a failure, so defaultNodeOf is not asked to choose from nothing.
        if (nodes.isData() && nodes.value().isEmpty())
            return state::AsyncValue<MediaServerNode>::failure(
                std::make_exception_ptr(state::ProgrammingError("no element: the replay node list is empty")));
        return devices::mapAsync(nodes, live::defaultNodeOf);
    },
    state::ProviderOptions{.keepForRun = true});

state::AsyncValue<MediaServerNode> GlobalReplayMediaServerNodeNotifier::build(state::Ref &ref)
{
    return ref.watch(defaultReplayMediaServerNodesProvider);
}

void GlobalReplayMediaServerNodeNotifier::select(const MediaServerNode &node)
{
    setState(state::AsyncValue<MediaServerNode>::data(node));
}

} // namespace tolvex::replay
