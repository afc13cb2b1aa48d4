/*
 * Keeps the state that a back end reports and turns its changes into signals. open() checks the
 * address and hands it to the subclass's load(); the subclass reports back through the protected
 * setters, which stay silent when the value is the same.
 */
#include "features/replay/application/replay_player.h"

#include "core/constant/localization/generated/l10n.h"
#include "features/replay/application/replay_logging.h"

namespace tolvex::replay {

namespace {

// Stores before it emits, so a slot that reads the player back sees the new value. A position
// reported as 500, 500, 750 emits twice.
template<class T, class Signal>
void change(ReplayPlayer *player, T &field, T value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(player->*signal)(value);
}

} // namespace

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::open(const QUrl &address)
{
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qCWarning(lcReplay).noquote() << "not opened, not a web address:"
                                      << address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        setError(CatalogueText(MessageKey::replayNotWebAddress));
        return;
    }
    load(address);
}

void ReplayPlayer::setPlaying(bool playing)
{
    change(this, m_state.playing, playing, &ReplayPlayer::playingChanged);
}

void ReplayPlayer::setCompleted(bool completed)
{
    change(this, m_state.completed, completed, &ReplayPlayer::completedChanged);
}

void ReplayPlayer::setPosition(qint64 positionMs)
{
    change(this, m_state.positionMs, positionMs, &ReplayPlayer::positionChanged);
}

void ReplayPlayer::setDuration(qint64 durationMs)
{
    change(this, m_state.durationMs, durationMs, &ReplayPlayer::durationChanged);
}

void ReplayPlayer::setReportedVolume(double volume)
{
    change(this, m_state.volume, volume, &ReplayPlayer::volumeChanged);
}

void ReplayPlayer::setBuffer(qint64 bufferMs)
{
    change(this, m_state.bufferMs, bufferMs, &ReplayPlayer::bufferChanged);
}

void ReplayPlayer::setBuffering(bool buffering)
{
    change(this, m_buffering, buffering, &ReplayPlayer::bufferingChanged);
}

void ReplayPlayer::setError(CatalogueText error)
{
    // Compares the catalogue entries, not the translated texts.
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit errorTextChanged(errorText());
}

} // namespace tolvex::replay
