#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "features/live/application/media_server_nodes.h"

namespace tolvex::replay {

using live::MediaServerNode;
using live::MediaServerNodes;

/// The replay nodes of the service's node lists, in the service's order; none when absent.
extern const state::Provider<state::AsyncValue<MediaServerNodes>> replayMediaServerNodesProvider;
/// The first replay node marked default, else the first one; fails (no element) without nodes.
extern const state::Provider<state::AsyncValue<MediaServerNode>> defaultReplayMediaServerNodesProvider;

/// The node that all replay playback uses: the default node until select(). Should the default
/// be computed again (only a retry after a failure does that), it goes back to the default.
class GlobalReplayMediaServerNodeNotifier : public state::Notifier<state::AsyncValue<MediaServerNode>>
{
public:
    state::AsyncValue<MediaServerNode> build(state::Ref &ref) override;
    /// Makes node the value, at once and without checks.
    void select(const MediaServerNode &node);
};

inline const state::NotifierProvider<GlobalReplayMediaServerNodeNotifier> globalReplayMediaServerNodeProvider(
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::replay
