#include "core/player_controls/seek_bar_model.h"

#include "core/player_controls/player_time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::controls {

namespace {
double clampedFraction(double fraction)
{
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
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_seekInFlight = false;
    m_waitingSeek.reset();
    m_dragging = false;
    if (player) {
        m_durationMs = std::max<qint64>(player->durationMs(), 0);
        m_bufferMs = player->bufferMs();
        m_positionMs = 0;
        setPosition(player->positionMs());
        connect(player, &SeekablePlayer::completedChanged, this, [this] {
            m_positionMs = 0;
            emit changed();
        });
        connect(player, &SeekablePlayer::positionChanged, this, [this](qint64 positionMs) {
            if (m_dragging || m_seekInFlight)
                return;
            setPosition(positionMs);
            emit changed();
        });
        connect(player, &SeekablePlayer::durationChanged, this, [this](qint64 durationMs) {
            m_durationMs = std::max<qint64>(durationMs, 0);
            setPosition(m_positionMs);
            emit changed();
        });
        connect(player, &SeekablePlayer::bufferChanged, this, [this](qint64 bufferMs) {
            m_bufferMs = bufferMs;
            emit changed();
        });
        connect(player, &SeekablePlayer::seekRestarted, this, &SeekBarModel::onSeekRestarted);
    } else {
        m_positionMs = m_durationMs = m_bufferMs = 0;
    }
    emit playerChanged();
    emit changed();
}

QString SeekBarModel::timeText() const
{
    return playerTimeText(m_positionMs) + QStringLiteral(" / ") + playerTimeText(m_durationMs);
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

void SeekBarModel::press(double fraction)
{
    // The press's own place: the bar may have faded in under a pointer that never moved.
    m_dragging = true;
    hover(fraction);
    seek(timeAt(m_hoverFraction));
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
        setPosition(timeAt(m_hoverFraction));
        // The release's place goes out at once, replacing a drag's seek still on its way:
        // waiting for that one to restart first would make the release wait for two seeks.
        m_waitingSeek.reset();
        m_seekInFlight = true;
        m_player->seek(m_positionMs);
    }
    emit changed();
}

void SeekBarModel::cancel()
{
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
    return (micros + 500) / 1000;
}

void SeekBarModel::setPosition(qint64 positionMs)
{
    // mpv can report a little before the start or past the end.
    m_positionMs = m_durationMs > 0 ? std::clamp<qint64>(positionMs, 0, m_durationMs) : std::max<qint64>(positionMs, 0);
}

void SeekBarModel::seek(qint64 positionMs)
{
    if (!m_player || m_durationMs <= 0)
        return;
    if (m_seekInFlight) {
        m_waitingSeek = positionMs;
        return;
    }
    m_seekInFlight = true;
    m_player->seek(positionMs);
}

void SeekBarModel::onSeekRestarted()
{
    if (!m_seekInFlight)
        return;
    m_seekInFlight = false;
    if (const auto next = std::exchange(m_waitingSeek, std::nullopt))
        seek(*next);
}

} // namespace tolvex::controls
