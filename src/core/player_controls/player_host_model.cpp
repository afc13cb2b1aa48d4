#include "core/player_controls/player_host_model.h"

#include "core/window/window_fullscreen_manager.h"

namespace tolvex::controls {

PlayerHostModel::PlayerHostModel(QObject *parent)
    : ViewModel(parent)
{
}

PlayerHostModel::~PlayerHostModel()
{
    leave();
}

void PlayerHostModel::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged();
    if (m_started)
        showFeedback();
}

void PlayerHostModel::setInitialized(bool initialized)
{
    if (m_initialized == initialized)
        return;
    m_initialized = initialized;
    emit initializedChanged();
}

void PlayerHostModel::setVolume(double volume)
{
    if (m_volume == volume)
        return;
    m_volume = volume;
    emit volumeChanged();
}

void PlayerHostModel::setPlayKey(bool playKey)
{
    if (m_playKey == playKey)
        return;
    m_playKey = playKey;
    emit playKeyChanged();
}

void PlayerHostModel::start()
{
    if (m_started || m_left)
        return;
    m_started = true;
    window::WindowFullscreenManager::enterFullscreen();
    startHideTimer();
    showFeedback();
}

void PlayerHostModel::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_hideTimer = {};
    m_feedbackTimer = {};
    if (m_started)
        window::WindowFullscreenManager::exitFullscreen();
}

void PlayerHostModel::pointerEntered()
{
    setControlsShown(true);
    startHideTimer();
}

void PlayerHostModel::pointerMoved()
{
    setControlsShown(true);
    if (m_playing)
        startHideTimer();
}

void PlayerHostModel::tapped()
{
    if (!m_initialized)
        return;
    if (m_playing) {
        setControlsShown(true);
        cancelHideTimer();
    } else {
        startHideTimer();
    }
}

bool PlayerHostModel::pressKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_F:
        emit leaveRequested();
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_Space:
        if (!m_playKey)
            return false;
        togglePlaying();
        return true;
    default:
        return false;
    }
}

void PlayerHostModel::toggleMute()
{
    // Follows the volume the player reports, so a toggle never works on a stale value.
    const double next = m_volume == 0 ? 1.0 : 0.0;
    emit volumeRequested(next);
    triggerFeedback(next != 0 ? PlayerAction::VolumeOn : PlayerAction::VolumeOff);
}

void PlayerHostModel::togglePlaying()
{
    emit playRequested(!m_playing);
    triggerFeedback(m_playing ? PlayerAction::Pause : PlayerAction::Play);
}

void PlayerHostModel::setControlsShown(bool shown)
{
    if (m_controlsShown == shown)
        return;
    m_controlsShown = shown;
    emit controlsShownChanged();
}

void PlayerHostModel::startHideTimer()
{
    if (m_left || !container())
        return;
    m_hideTimer = state::TimerHandle(container()->clock(), kHideDelay, [this] { setControlsShown(false); });
}

void PlayerHostModel::cancelHideTimer()
{
    m_hideTimer = {};
}

void PlayerHostModel::triggerFeedback(PlayerAction::Value action)
{
    m_feedbackAction = action;
    showFeedback();
}

void PlayerHostModel::showFeedback()
{
    if (m_left || !container())
        return;
    m_feedbackShown = true;
    emit feedbackChanged();
    m_feedbackTimer = state::TimerHandle(container()->clock(), kFeedbackTime, [this] {
        m_feedbackShown = false;
        emit feedbackChanged();
    });
}

} // namespace tolvex::controls
