#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "features/devices/domain/live_key.h"
#include "features/live/application/live_player.h"
#include "features/live/application/media_server_nodes.h"

#include <variant>

namespace tolvex::live {

/// The backend of every live player; the mpv one unless a test puts a fake in its place.
extern const state::Provider<std::shared_ptr<LivePlayerFactory>> livePlayerFactoryProvider;

/// Gives a live player the buffer range and the FFmpeg options of every live stream.
void applyLiveStreamOptions(LivePlayer &player);

/// The channel's media-server node as an asynchronous value, for a one-shot wait on it.
extern const state::Family<state::StreamProvider<MediaServerNode>, devices::LiveKey> liveUrlNodeProvider;

/// liveUrlProvider: the channel's live stream address, asked for through the channel's node
/// and stream source as they are when it is made (read once, never followed). Retry policy
/// liveUrlRetry.
extern const state::Family<state::AsyncProvider<QString>, devices::LiveKey> liveUrlProvider;

/// livePlayerControllerProvider: the channel's live player, opened and muted; none while the
/// channel is not in the live selection. Each computation releases the previous player.
extern const state::Family<state::AsyncProvider<std::shared_ptr<LivePlayer>>, devices::LiveKey>
    livePlayerControllerProvider;

/// Reopens a cell's player.
class LivePlayerScreenController : public state::Notifier<state::AsyncValue<std::monostate>>
{
public:
    explicit LivePlayerScreenController(devices::LiveKey key)
        : m_key(std::move(key))
    {
    }
    state::AsyncValue<std::monostate> build(state::Ref &) override
    {
        return state::AsyncValue<std::monostate>::data({});
    }
    /// Has the channel's player made anew: the old one is released, a new one opens the address
    /// the live address holder already has.
    void refreshVideoPlayer();

private:
    state::Task<void> reopen();

    devices::LiveKey m_key;
};

inline const state::Family<state::NotifierProvider<LivePlayerScreenController>, devices::LiveKey>
    livePlayerScreenControllerProvider;

} // namespace tolvex::live
