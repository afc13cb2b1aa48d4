/*
 * Connects one view to the player it is given and to the channel's timer and retry controllers.
 * The player and the row binding may come in either order: setPlayer() and bindRow() each call
 * startPlayer() only when the other half is there. From then on takeValue() copies the player's
 * value on each change and passes failures and first pictures to reportToRetries().
 */
#include "live_player_view_model.h"

#include "core/constant/localization/language_follow.h"
#include "features/live/application/live_player_retry_controller.h"
#include "features/live/application/live_player_timer_controller.h"

#include <QDebug>

namespace tolvex::live {

LivePlayerViewModel::LivePlayerViewModel(QObject *parent)
    : RowViewModel(Inputs::Channel, parent)
{
    l10n::followLanguage(this, [this] {
        if (m_value.hasError())
            emit valueChanged();
    });
}

LivePlayerViewModel::~LivePlayerViewModel() = default;

LivePlayerViewModel::State LivePlayerViewModel::state() const
{
    // An error outranks initialized, so a player that fails after showing a picture counts as
    // Failed.
    if (m_value.hasError())
        return State::Failed;
    return m_value.initialized ? State::Picture : State::Connecting;
}

void LivePlayerViewModel::setPlayer(LivePlayer *player)
{
    if (player == m_player)
        return;
    // Cut before the switch, so that the previous player's changes no longer reach takeValue().
    disconnect(m_valueConnection);
    m_player = player;
    m_started = false;
    if (player)
        m_address = player->address().toString();
    emit playerChanged();
    // Without a player (its holder is replacing it) the view keeps its value and last frame
    // and calls nothing until the next one comes.
    if (!player)
        return;
    m_valueConnection = connect(player, &LivePlayer::valueChanged, this, &LivePlayerViewModel::takeValue);
    if (isBound())
        startPlayer();
}

void LivePlayerViewModel::bindRow()
{
    // The number is not used here; the watch is held beside the calls reportToRetries() makes to
    // the same controller.
    watchRow(livePlayerRetryControllerProvider(key()), [](int) {});
    watchRow(livePlayerTimerControllerProvider(key()), [this](const LivePlayerTimerState &timer) {
        const bool expired = timer.isExpired;
        if (expired == m_expired)
            return;
        m_expired = expired;
        // A player not yet started gets paused by startPlayer() itself.
        if (expired && m_started && m_player && !m_player->released()) {
            qDebug().noquote() << "LivePlayer useEffect isExpired:" << expired << "then pause";
            m_player->pause();
        }
        // Sends nothing when the time has just run out. When it is given again, a failure held
        // back meanwhile is reported now.
        reportToRetries();
    });
    if (m_player)
        startPlayer();
}

void LivePlayerViewModel::clearRow()
{
    m_expired = false;
}

void LivePlayerViewModel::startPlayer()
{
    // A player handed over after the watching time ran out stays paused: no view may get round
    // the limit.
    if (m_player->released())
        return;
    m_started = true;
    if (m_expired) {
        m_player->pause();
    } else {
        qDebug().noquote() << "LivePlayer useEffect play";
        m_player->play();
    }
    // The player may have had a value before this view connected to it, for which no signal would
    // come.
    takeValue();
}

void LivePlayerViewModel::takeValue()
{
    if (!m_player)
        return;
    const LivePlayerValue value = m_player->value();
    if (value == m_value)
        return;
    // A change in buffering alone updates the view but is not reported.
    const bool reportable = value.hasError() != m_value.hasError() || value.initialized != m_value.initialized;
    m_value = value;
    emit valueChanged();
    if (reportable)
        reportToRetries();
}

void LivePlayerViewModel::reportToRetries()
{
    if (!m_player || !isBound() || m_expired || m_player->released())
        return;
    LivePlayerRetryController &retries = notifier(livePlayerRetryControllerProvider(key()));
    if (m_value.hasError())
        retries.reportFailure(*m_player, m_value.error.english());
    else if (m_value.initialized)
        retries.reportInitialized(*m_player);
}

} // namespace tolvex::live
