/*
 * Connects a view to one player at a time, starts it, and sums up its state as a stage. A player
 * starts once both it and the completed component are there: setPlayer() starts it if the
 * component is complete, otherwise componentComplete() does. After that the player's signals
 * update the stored error and buffering flag, and stageChanged() tells the view to read stage()
 * again.
 */
#include "replay_player_view_model.h"

#include "core/constant/localization/language_follow.h"

#include <QDebug>

namespace tolvex::replay {

ReplayPlayerViewModel::ReplayPlayerViewModel(QObject *parent)
    : QObject(parent)
{
    l10n::followLanguage(this, [this] {
        if (!m_error.isEmpty())
            emit stageChanged();
    });
}

void ReplayPlayerViewModel::setPlayer(ReplayPlayer *player)
{
    if (m_player == player)
        return;
    // Otherwise the former player's buffering signals would still set this view's flag.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_buffering = false;
    m_error = {};
    if (player) {
        connect(player, &controls::SeekablePlayer::durationChanged, this, &ReplayPlayerViewModel::stageChanged);
        connect(player, &ReplayPlayer::bufferingChanged, this, [this](bool buffering) {
            m_buffering = buffering;
            emit stageChanged();
        });
        connect(player, &ReplayPlayer::errorTextChanged, this, [this] {
            // Only failures that end playback arrive here: the view keeps the first one.
            if (!m_player->error().isEmpty() && m_error.isEmpty()) {
                m_error = m_player->error();
                emit stageChanged();
            }
        });
        // Takes over a failure from before the connection, whose signal has already gone.
        m_error = player->error();
        if (m_complete)
            start(*player);
    }
    emit playerChanged();
    emit stageChanged();
}

void ReplayPlayerViewModel::componentComplete()
{
    m_complete = true;
    if (m_player)
        start(*m_player);
}

void ReplayPlayerViewModel::setKeepPlayState(bool keepPlayState)
{
    if (m_keepPlayState == keepPlayState)
        return;
    // Read only in start(), so a change does not touch a player already started.
    m_keepPlayState = keepPlayState;
    emit keepPlayStateChanged();
}

void ReplayPlayerViewModel::start(ReplayPlayer &player)
{
    if (!m_keepPlayState) {
        qDebug().noquote() << "ReplayPlayer useEffect play";
        player.play();
    } else if (player.playing()) {
        qDebug().noquote() << "ReplayFullscreenPlayerScreen: play";
        player.play();
    } else {
        // The back end takes requests in order, so the pause lands after the play.
        qDebug().noquote() << "ReplayFullscreenPlayerScreen: play then pause";
        player.play();
        player.pause();
    }
}

ReplayPlayerViewModel::Stage ReplayPlayerViewModel::stage() const
{
    // A failure outranks a known duration: with 90,000 ms known and an error kept, the stage is
    // Failed.
    if (!m_error.isEmpty())
        return Stage::Failed;
    if (m_player && m_player->durationMs() > 0)
        return Stage::Picture;
    return Stage::Connecting;
}

} // namespace tolvex::replay
