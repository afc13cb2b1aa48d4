#include "features/live/application/live_player_retry_controller.h"

#include "core/state/container.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_player.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/live_player_timer_controller.h"

#include <QDebug>

namespace tolvex::live {

int LivePlayerRetryController::build(state::Ref &ref)
{
    // Keeps the channel's reopen controller while this one lives, so that a reopen it starts
    // runs to its end; the constant projection never rebuilds this count.
    ref.watch(livePlayerScreenControllerProvider(m_key), [](const auto &) { return 0; });
    return 0;
}

bool LivePlayerRetryController::isFailed(const LivePlayer &player) const
{
    const std::shared_ptr<const LivePlayer> failed = m_failed.lock();
    return failed && failed.get() == &player;
}

void LivePlayerRetryController::reportFailure(const LivePlayer &player, const QString &description)
{
    if (isFailed(player))
        return;
    m_failed = player.weak_from_this();
    if (ref().read(livePlayerTimerControllerProvider(m_key)).isExpired)
        return;
    const QString channel = m_key.imei + QLatin1Char('-') + QString::number(m_key.channelId);
    if (state() >= kMaxRetries) {
        qDebug().noquote() << "Max retries reached for" << channel + ". Stopping retry attempts.";
        return;
    }
    qDebug().noquote() << "Video player needs retry for" << channel + ": error: " + description + ". ";
    setState(state() + 1);
    // Never within the view's update that reported the failure; the handle dies with this
    // controller, so a channel that lost its last view is not reopened.
    m_reopen = state::TimerHandle(ref().clock(), state::Duration::zero(), [this] { reopen(); });
}

void LivePlayerRetryController::reportInitialized(const LivePlayer &player)
{
    if (isFailed(player))
        m_failed.reset();
    if (state() == 0)
        return;
    qDebug().noquote() << "Video initialized successfully for" << m_key.channelId << "after" << state() << "retries.";
    setState(0);
}

void LivePlayerRetryController::reopen()
{
    if (!ref().read(isDeviceChannelSelectedProvider(m_key)))
        return;
    ref().notifier(livePlayerScreenControllerProvider(m_key)).refreshVideoPlayer();
}

} // namespace tolvex::live
