/*
 * Holds the state of a player's overlay: whether the control bar and the feedback bubble show, and
 * what pointer, tap and key input asks for. Setters mirror what the player reports, while input
 * goes out as request signals, so a toggle changes m_playing or m_volume only when a setter is
 * called in answer. Two timers on the container's clock hide the bar and the bubble. start() takes
 * effect once, and leave() is final: after it neither timer starts again.
 */
#include "core/player_controls/player_host_model.h"

#include "core/window/window_fullscreen_manager.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tolvex::controls {

PlayerHostModel::PlayerHostModel(QObject *parent)
    : ViewModel(parent)
{
    connect(QGuiApplication::styleHints(), &QStyleHints::mouseDoubleClickIntervalChanged, this,
            &PlayerHostModel::doubleTapIntervalChanged);
}

PlayerHostModel::~PlayerHostModel()
{
    // leave() acts once, so a host that left earlier does not exit full screen again here.
    leave();
}

void PlayerHostModel::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged();
    // The replay hosts show the bubble for their own actions only.
    if (m_started && !m_playKey)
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

void PlayerHostModel::setFullVolume(double fullVolume)
{
    if (m_fullVolume == fullVolume)
        return;
    m_fullVolume = fullVolume;
    emit fullVolumeChanged();
}

void PlayerHostModel::setBarAtStart(bool barAtStart)
{
    if (m_barAtStart == barAtStart)
        return;
    m_barAtStart = barAtStart;
    emit barAtStartChanged();
    // Until start() the bar follows this property; afterwards pointer, taps, seeking and the timer
    // decide.
    if (!m_started)
        setControlsShown(barAtStart);
}

void PlayerHostModel::setFullscreenPage(bool fullscreenPage)
{
    if (m_fullscreenPage == fullscreenPage)
        return;
    m_fullscreenPage = fullscreenPage;
    emit fullscreenPageChanged();
}

void PlayerHostModel::setSeeking(bool seeking)
{
    if (m_seeking == seeking)
        return;
    // Set before the timer calls below: startHideTimer() refuses while m_seeking is true, so the
    // countdown after a seek needs it false already.
    m_seeking = seeking;
    emit seekingChanged();
    if (seeking) {
        setControlsShown(true);
        cancelHideTimer();
    } else if (m_playing) {
        // As if the pointer had just stopped over the bar.
        startHideTimer();
    }
}

void PlayerHostModel::start()
{
    if (m_started || m_left)
        return;
    m_started = true;
    if (m_fullscreenPage)
        window::WindowFullscreenManager::enterFullscreen();
    // The card's bar stays until the pointer has been over it: nobody may have seen it yet.
    if (!m_barAtStart)
        startHideTimer();
    if (!m_playKey)
        showFeedback();
}

void PlayerHostModel::leave()
{
    if (m_left)
        return;
    m_left = true;
    m_hideTimer = {};
    m_feedbackTimer = {};
    // A host left before start() never entered full screen, so it must not exit it.
    if (m_started && m_fullscreenPage)
        window::WindowFullscreenManager::exitFullscreen();
}

void PlayerHostModel::pointerEntered()
{
    // The countdown starts even while paused, whereas pointerMoved() renews it only during
    // playback.
    setControlsShown(true);
    startHideTimer();
}

void PlayerHostModel::pointerMoved()
{
    setControlsShown(true);
    if (m_playing)
        startHideTimer();
}

int PlayerHostModel::doubleTapInterval() const
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void PlayerHostModel::pointerAt(QPointF position)
{
    // A repeated report of the same position is no movement; counting it would keep renewing the
    // countdown and hold the bar open.
    if (position == m_pointer)
        return;
    m_pointer = position;
    pointerMoved();
}

void PlayerHostModel::tapped()
{
    if (!m_initialized)
        return;
    if (m_playKey) {
        togglePlaying();
        return;
    }
    // Treats the bar as togglePlaying() does, but sends no playRequested: playing pins the bar,
    // paused starts the countdown.
    if (m_playing) {
        setControlsShown(true);
        cancelHideTimer();
    } else {
        startHideTimer();
    }
}

void PlayerHostModel::doubleTapped()
{
    if (m_fullscreenPage)
        emit leaveRequested();
}

bool PlayerHostModel::pressKey(int key, bool autoRepeat, int modifiers)
{
    // Ctrl+F or Shift+M is left unhandled, while the keypad flag alone does not count as a
    // modifier.
    if (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier)
        return false;
    switch (key) {
    case Qt::Key_Escape:
        if (!m_fullscreenPage)
            return false;
        emit leaveRequested();
        return true;
    case Qt::Key_F:
        // Held, F would open and leave the full-screen page over and over.
        if (autoRepeat)
            return true;
        if (m_fullscreenPage)
            emit leaveRequested();
        else
            emit fullscreenRequested();
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_Space:
    case Qt::Key_K:
        if (!m_playKey)
            return false;
        togglePlaying();
        return true;
    default:
        return false;
    }
}

// With m_volume 0.4 and m_fullVolume 1.0 this asks for 0; once 0 is reported, the next call asks
// for 1.0, not the earlier 0.4.
void PlayerHostModel::toggleMute()
{
    // Follows the volume the player reports, so a toggle never works on a stale value.
    const double next = m_volume == 0 ? m_fullVolume : 0.0;
    emit volumeRequested(next);
    triggerFeedback(next != 0 ? PlayerAction::VolumeOn : PlayerAction::VolumeOff);
}

void PlayerHostModel::togglePlaying()
{
    // The mirrored state changes only once the player reports it: the bubble tells what was asked.
    const bool wasPlaying = m_playing;
    // A connected handler may call setPlaying() before this returns, so the steps below rely on
    // wasPlaying.
    emit playRequested(!wasPlaying);
    if (wasPlaying) {
        setControlsShown(true);
        cancelHideTimer();
    } else {
        startHideTimer();
    }
    triggerFeedback(wasPlaying ? PlayerAction::Pause : PlayerAction::Play);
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
    if (m_left || m_seeking || !container())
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
    // Emitted even if the bubble is already up, so a second action within kFeedbackTime is
    // announced too.
    emit feedbackChanged();
    m_feedbackTimer = state::TimerHandle(container()->clock(), kFeedbackTime, [this] {
        m_feedbackShown = false;
        emit feedbackChanged();
    });
}

} // namespace tolvex::controls
