#pragma once

#include "core/state/clock.h"
#include "core/state/view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tolvex::controls {

/// An action whose feedback bubble a full-screen player shows.
namespace PlayerAction {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    None,
    Play,
    Pause,
    VolumeOn,
    VolumeOff,
};
Q_ENUM_NS(Value)
} // namespace PlayerAction

/// The rules of a full-screen player page, shared by the live and replay pages: controls shown
/// on pointer activity and hidden 2 s after it, a feedback bubble for 800 ms after an action,
/// full screen from start() to leave(), and the keys Escape and F (leave), M (mute) and, where
/// the host has a play key, Space. Timers run on the state container's clock. Hosts differ by
/// their parameters: whether Space toggles playing.
class PlayerHostModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The player plays; a change shows the feedback bubble.
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    /// The player shows pictures: taps count only then.
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized NOTIFY initializedChanged)
    /// The player's volume as it reports it (0 to 1).
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    /// Space toggles playing (replay); the live page has no play key.
    Q_PROPERTY(bool playKey READ playKey WRITE setPlayKey NOTIFY playKeyChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool feedbackShown READ feedbackShown NOTIFY feedbackChanged)
    Q_PROPERTY(tolvex::controls::PlayerAction::Value feedbackAction READ feedbackAction NOTIFY feedbackChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY volumeChanged)

public:
    static constexpr state::Duration kHideDelay = std::chrono::seconds(2);
    static constexpr state::Duration kFeedbackTime = std::chrono::milliseconds(800);

    explicit PlayerHostModel(QObject *parent = nullptr);
    ~PlayerHostModel() override;

    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool initialized);
    double volume() const { return m_volume; }
    void setVolume(double volume);
    bool playKey() const { return m_playKey; }
    void setPlayKey(bool playKey);
    bool controlsShown() const { return m_controlsShown; }
    bool feedbackShown() const { return m_feedbackShown; }
    PlayerAction::Value feedbackAction() const { return m_feedbackAction; }
    bool muted() const { return m_volume == 0; }

    /// The player is there: full screen and the hide countdown begin (once).
    Q_INVOKABLE void start();
    /// The page goes: full screen ends and the timers stop (once).
    Q_INVOKABLE void leave();
    Q_INVOKABLE void pointerEntered();
    Q_INVOKABLE void pointerMoved();
    Q_INVOKABLE void tapped();
    /// Handles a key of Qt::Key; true when it was one of the page's keys.
    Q_INVOKABLE bool pressKey(int key);
    /// Mutes an audible player and unmutes a muted one (to full volume).
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void togglePlaying();

signals:
    void playingChanged();
    void initializedChanged();
    void volumeChanged();
    void playKeyChanged();
    void controlsShownChanged();
    void feedbackChanged();
    /// The host should leave the page.
    void leaveRequested();
    /// The host should give the player this volume.
    void volumeRequested(double volume);
    /// The host should play (true) or pause (false) the player.
    void playRequested(bool play);

private:
    void setControlsShown(bool shown);
    void startHideTimer();
    void cancelHideTimer();
    void triggerFeedback(PlayerAction::Value action);
    void showFeedback();

    bool m_playing = false;
    bool m_initialized = false;
    double m_volume = 0;
    bool m_playKey = false;
    bool m_controlsShown = false;
    bool m_feedbackShown = false;
    PlayerAction::Value m_feedbackAction = PlayerAction::None;
    bool m_started = false;
    bool m_left = false;
    state::TimerHandle m_hideTimer;
    state::TimerHandle m_feedbackTimer;
};

} // namespace tolvex::controls
