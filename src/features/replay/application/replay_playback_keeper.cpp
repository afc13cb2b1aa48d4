/*
 * Ties the display's wakefulness to whichever player is set and pauses that player in the
 * background. Its playing signal, its destruction and a change of player all lead to
 * followPlaying(), which works out the wanted state afresh and calls m_awake only when it differs
 * from m_keptAwake.
 */
#include "features/replay/application/replay_playback_keeper.h"

namespace tolvex::replay {

ReplayPlaybackKeeper::ReplayPlaybackKeeper(QObject *parent)
    : QObject(parent)
{
    connect(&m_background, &BackgroundWatch::wentToBackground, this, [this] {
        if (m_player)
            m_player->pause();
    });
}

ReplayPlaybackKeeper::~ReplayPlaybackKeeper()
{
    if (m_keptAwake)
        m_awake->setAwake(false);
}

void ReplayPlaybackKeeper::setPlayer(ReplayPlayer *player)
{
    if (m_player == player)
        return;
    disconnect(m_playing);
    m_player = player;
    if (player) {
        m_playing = connect(player, &ReplayPlayer::playingChanged, this, &ReplayPlaybackKeeper::followPlaying);
        // A player that goes away no longer plays.
        connect(player, &QObject::destroyed, this, &ReplayPlaybackKeeper::followPlaying);
    }
    followPlaying();
    emit playerChanged();
}

void ReplayPlaybackKeeper::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    m_background.setWindow(window);
    emit windowChanged();
}

void ReplayPlaybackKeeper::followPlaying()
{
    // A destroyed player has already cleared this QPointer when its destroyed signal arrives, so
    // the result is false and the display is released.
    const bool awake = m_player && m_player->playing();
    if (awake == m_keptAwake)
        return;
    if (!m_awake)
        m_awake = createPlatformDisplayAwake();
    m_keptAwake = awake;
    m_awake->setAwake(awake);
}

} // namespace tolvex::replay
