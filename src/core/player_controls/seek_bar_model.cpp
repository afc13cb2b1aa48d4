/*
 * Turns pointer fractions on the track into seeks, and the player's reports into the thumb's place
 * and the time text. A drag runs from press() through move() to release() or cancel(). Moves go
 * through seek(), which keeps one seek on its way and holds back the latest other one, while
 * release() calls sendSeek() directly. onSeekRestarted() clears m_seekInFlight and sends the place
 * held in m_waitingSeek; until then reports change the time text but not the thumb.
 */
#include "core/player_controls/seek_bar_model.h"

#include "core/player_controls/player_time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::controls {

namespace {
double clampedFraction(double fraction)
{
    // std::clamp passes NaN through, and llround() in timeAt() gives no usable result for it, so
    // NaN and infinities count as the track's start.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}
} // namespace

SeekBarModel::SeekBarModel(QObject *parent)
    : QObject(parent)
{
}

void SeekBarModel::setPlayer(SeekablePlayer *player)
{
    if (m_player == player)
        return;
    // Without this the old player's reports would go on moving the bar.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    // A seek or drag begun on the old player must not hold back the new one's positions or be sent
    // to it.
    m_seekInFlight = false;
    m_waitingSeek.reset();
    m_dragging = false;
    if (player) {
        // The length comes first because setPosition() clamps against it.
        m_durationMs = std::max<qint64>(player->durationMs(), 0);
        m_bufferMs = player->bufferMs();
        setPosition(player->positionMs());
        m_reportedMs = m_positionMs;
        connect(player, &SeekablePlayer::completedChanged, this, [this] {
            m_positionMs = 0;
            emit changed();
        });
        connect(player, &SeekablePlayer::positionChanged, this, &SeekBarModel::onPositionReported);
        connect(player, &SeekablePlayer::durationChanged, this, [this](qint64 durationMs) {
            m_durationMs = std::max<qint64>(durationMs, 0);
            // Both positions are clamped again: with the thumb at 5000 ms, a length corrected to
            // 4000 ms puts it at 4000.
            setPosition(m_positionMs);
            m_reportedMs = clampedPosition(m_reportedMs);
            emit changed();
        });
        connect(player, &SeekablePlayer::bufferChanged, this, [this](qint64 bufferMs) {
            m_bufferMs = bufferMs;
            emit changed();
        });
        connect(player, &SeekablePlayer::seekRestarted, this, &SeekBarModel::onSeekRestarted);
    } else {
        m_positionMs = m_reportedMs = m_durationMs = m_bufferMs = 0;
    }
    emit playerChanged();
    emit changed();
}

QString SeekBarModel::timeText() const
{
    return playerTimeText(m_reportedMs) + QStringLiteral(" / ") + playerTimeText(m_durationMs);
}

void SeekBarModel::hover(double fraction)
{
    m_hovering = true;
    m_hoverFraction = clampedFraction(fraction);
    emit changed();
}

void SeekBarModel::exit()
{
    m_hovering = false;
    m_hoverFraction = 0;
    emit changed();
}

void SeekBarModel::press()
{
    m_dragging = true;
    emit changed();
}

void SeekBarModel::move(double fraction)
{
    hover(fraction);
    if (m_dragging)
        seek(timeAt(m_hoverFraction));
}

void SeekBarModel::release(double fraction)
{
    if (!m_dragging)
        return;
    m_hoverFraction = clampedFraction(fraction);
    m_dragging = false;
    if (m_durationMs > 0 && m_player) {
        // Once the drag has ended shownFraction() reads the position, so it is set here; otherwise
        // the thumb would jump back to the place before the drag.
        setPosition(timeAt(m_hoverFraction));
        // The release's place goes out at once, replacing a drag's seek still on its way:
        // waiting for that one to restart first would make the release wait for two seeks.
        m_waitingSeek.reset();
        sendSeek(m_positionMs);
    }
    emit changed();
}

void SeekBarModel::cancel()
{
    // The release comes first because exit() sets the hover fraction to 0, which would turn the
    // release into a seek to the start.
    release(m_hoverFraction);
    exit();
}

double SeekBarModel::fractionOf(qint64 ms) const
{
    if (ms <= 0 || m_durationMs <= 0)
        return 0;
    return std::clamp(double(ms) / double(m_durationMs), 0.0, 1.0);
}

qint64 SeekBarModel::timeAt(double fraction) const
{
    // To the nearest microsecond of the length, as the player counts it, then in milliseconds.
    const auto micros = std::llround(double(m_durationMs) * 1000.0 * fraction);
    // Adding 500 rounds to the nearest millisecond: half of 10001 ms is 5000500 µs, which gives
    // 5001.
    return (micros + 500) / 1000;
}

qint64 SeekBarModel::clampedPosition(qint64 positionMs) const
{
    // mpv can report a little before the start or past the end.
    return m_durationMs > 0 ? std::clamp<qint64>(positionMs, 0, m_durationMs)
                            : std::max<qint64>(positionMs, 0);
}

void SeekBarModel::setPosition(qint64 positionMs)
{
    m_positionMs = clampedPosition(positionMs);
}

void SeekBarModel::onPositionReported(qint64 positionMs)
{
    m_reportedMs = clampedPosition(positionMs);
    // Playback went on for a while without restarting at the sought place: that seek is over.
    if (m_seekInFlight && m_sinceSeek.hasExpired(kRestartWait.count()))
        onSeekRestarted();
    // The flag is read again after the expiry check, because onSeekRestarted() may just have sent
    // the waiting seek, and this report is then still an old one.
    if (!m_dragging && !m_seekInFlight)
        setPosition(positionMs);
    emit changed();
}

void SeekBarModel::seek(qint64 positionMs)
{
    if (!m_player || m_durationMs <= 0)
        return;
    if (m_seekInFlight) {
        m_waitingSeek = positionMs;
        return;
    }
    sendSeek(positionMs);
}

void SeekBarModel::sendSeek(qint64 positionMs)
{
    m_seekInFlight = true;
    m_sinceSeek.start();
    m_player->seek(positionMs);
}

void SeekBarModel::onSeekRestarted()
{
    if (!m_seekInFlight)
        return;
    // The flag is cleared before seek() runs, or the waiting place would only be stored again.
    m_seekInFlight = false;
    if (const auto next = std::exchange(m_waitingSeek, std::nullopt))
        seek(*next);
}

} // namespace tolvex::controls
