#include "live_fullscreen_model.h"

#include "core/player_controls/player_time.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/live_player_timer_controller.h"

#include <QDebug>
#include <QTimer>

namespace tolvex::live {

LiveFullscreenModel::LiveFullscreenModel(QObject *parent)
    : FullscreenChannelModel(parent)
{
}

LiveFullscreenModel::~LiveFullscreenModel()
{
    // The grid plays muted: once the page is gone, the shared player is muted again.
    QPointer<LivePlayer> player = m_player;
    if (!player)
        return;
    QTimer::singleShot(0, player, [player] {
        if (player && !player->released())
            player->changeVolume(0);
    });
}

void LiveFullscreenModel::watchChannel()
{
    watch(livePlayerTimerControllerProvider(key()), [this](const LivePlayerTimerState &timer) {
        if (timer.isExpired && !m_expired)
            qDebug().noquote() << "Pausing video controller for" << key().channelId;
        m_expired = timer.isExpired;
        // The player bar writes every time alike: from an hour on with the hours, 01:00:00.
        m_timerText = timer.isUnlimited()
            ? QString()
            : controls::playerTimeText(std::chrono::duration_cast<std::chrono::milliseconds>(timer.remaining).count());
        emit timerChanged();
    });
    watch(livePlayerScreenControllerProvider(key()), [](const auto &) {});
}

void LiveFullscreenModel::setPlayer(LivePlayer *player)
{
    // A null player (being replaced) keeps the one to mute at the end.
    if (!player || player == m_player)
        return;
    m_player = player;
    emit playerChanged();
}

void LiveFullscreenModel::repeat()
{
    if (!hasChannel())
        return;
    notifier(livePlayerTimerControllerProvider(key())).reset();
    notifier(livePlayerScreenControllerProvider(key())).refreshVideoPlayer();
}

void LiveFullscreenModel::unlimit()
{
    if (!hasChannel())
        return;
    notifier(livePlayerTimerControllerProvider(key())).cancel();
    notifier(livePlayerScreenControllerProvider(key())).refreshVideoPlayer();
}

void LiveFullscreenModel::setVolume(double volume)
{
    if (m_player && !m_player->released())
        m_player->changeVolume(volume);
}

} // namespace tolvex::live
