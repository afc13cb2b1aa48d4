#pragma once

#include "core/state/clock.h"
#include "core/state/notifier.h"
#include "features/devices/domain/live_key.h"

#include <memory>

namespace tolvex::live {

class LivePlayer;

/// Counts the automatic reopenings of one live channel's player, however many views show it:
/// each failure of a player reopens it once, up to kMaxRetries times in a row; a player that
/// comes up clears the count. The value is the count. Discarded with its last view, so a new
/// first view starts at 0 and a queued reopen of a channel nobody shows any more never runs.
class LivePlayerRetryController : public state::Notifier<int>
{
public:
    static constexpr int kMaxRetries = 5;

    explicit LivePlayerRetryController(devices::LiveKey key)
        : m_key(std::move(key))
    {
    }
    int build(state::Ref &ref) override;

    /// player failed with description; a second report of the same player changes nothing.
    /// Nothing reopens while the channel's watching time has run out.
    void reportFailure(const LivePlayer &player, const QString &description);
    /// player shows pictures: the count starts again.
    void reportInitialized(const LivePlayer &player);

private:
    void reopen();

    devices::LiveKey m_key;
    bool isFailed(const LivePlayer &player) const;

    // Weak, so that a later player at the same address is not taken for the failed one.
    std::weak_ptr<const LivePlayer> m_failed;
    state::TimerHandle m_reopen;
};

inline const state::Family<state::NotifierProvider<LivePlayerRetryController>, devices::LiveKey>
    livePlayerRetryControllerProvider;

} // namespace tolvex::live
