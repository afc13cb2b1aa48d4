#include "features/live/application/live_player.h"

namespace tolvex::live {

LivePlayer::~LivePlayer() = default;

void LivePlayer::changeVolume(double volume)
{
    // The task belongs to this player: a newer change or the player's end drops it.
    m_volumeChange = setVolume(volume);
    m_volumeChange.start([](std::exception_ptr) {});
}

void LivePlayer::setValue(LivePlayerValue value)
{
    if (m_value == value)
        return;
    m_value = std::move(value);
    emit valueChanged();
}

} // namespace tolvex::live
