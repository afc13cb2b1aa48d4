#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "features/devices/domain/live_key.h"
#include "features/live/domain/live_player_timer_state.h"

namespace tolvex::live {

/// The watching-time countdown of one live channel: 600 s from its creation, ticking once a
/// second on the container's clock; expired one tick after it reaches zero.
class LivePlayerTimerController : public state::Notifier<LivePlayerTimerState>
{
public:
    using Seconds = LivePlayerTimerState::Seconds;
    static constexpr Seconds kDefaultDuration{600};

    explicit LivePlayerTimerController(devices::LiveKey key);

    LivePlayerTimerState build(state::Ref &ref) override;
    /// Counts down from the full duration again and clears the expiry.
    void reset();
    /// Stops counting: watching becomes unlimited.
    void cancel();
    /// A new watching time; the same one changes nothing. While expired it is only stored.
    void setDuration(Seconds duration);

private:
    void startTimer();
    void scheduleTick();
    void tick();
    void stopTimer();

    devices::LiveKey m_key;
    state::TimerHandle m_ticker;
    // Ticks fall due at the start of counting plus whole seconds, however late one runs.
    state::Duration m_startedAt{0};
    qint64 m_ticks = 0;
};

/// livePlayerTimerControllerProvider: one countdown per live channel, discarded when nothing
/// watches it.
inline const state::Family<state::NotifierProvider<LivePlayerTimerController>, devices::LiveKey>
    livePlayerTimerControllerProvider;

} // namespace tolvex::live
