#pragma once

#include "core/state/clock.h"
#include "core/state/view_model.h"

#include <QPointF>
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

/// The rules of every view that hosts the control bar (the replay card, the replay and the live
/// full-screen pages): controls shown on pointer activity and hidden 2 s after it while
/// playing, a feedback bubble for 800 ms after an action, the mute toggle and the keys. Timers
/// run on the state container's clock. Hosts differ only by their parameters:
///
/// | parameter      | replay card | replay full screen | live full screen |
/// |----------------|-------------|--------------------|------------------|
/// | barAtStart     | true        | false              | false            |
/// | fullscreenPage | false       | true               | true             |
/// | playKey        | true        | true               | false            |
/// | fullVolume     | 100         | 100                | 1                |
///
/// A full-screen page holds the window's full screen from start() to leave() and leaves on
/// Escape, F and a double tap; the card asks for the full-screen page on F instead. F ignores
/// key repeat, so holding it does not flap between the two. Hosts with a play key (Space, K)
/// play and pause on taps once the player has a length; the live page has none and shows the
/// bubble again on each change of the playing state instead.
class PlayerHostModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The player plays; a change shows the feedback bubble.
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    /// Taps count only once this is set: the live player shows pictures, the replay player
    /// knows the recording's length.
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized NOTIFY initializedChanged)
    /// The player's volume as it reports it (0 to fullVolume).
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    /// Space and K play and pause, and so do taps (replay); the live page has no play key.
    Q_PROPERTY(bool playKey READ playKey WRITE setPlayKey NOTIFY playKeyChanged)
    /// The volume that unmuting sets: 100 for the replay player, 1 for the live one.
    Q_PROPERTY(double fullVolume READ fullVolume WRITE setFullVolume NOTIFY fullVolumeChanged)
    /// The controls show until the first activity (the card) rather than only after it.
    Q_PROPERTY(bool barAtStart READ barAtStart WRITE setBarAtStart NOTIFY barAtStartChanged)
    /// A full-screen page: full screen from start() to leave(), leaves on Escape, F, double tap.
    Q_PROPERTY(bool fullscreenPage READ fullscreenPage WRITE setFullscreenPage NOTIFY fullscreenPageChanged)
    /// The operator drags the seek bar: the controls stay shown for as long as it lasts (the
    /// pointer then moves only for the bar, so no move restarts the hide timer meanwhile).
    Q_PROPERTY(bool seeking READ seeking WRITE setSeeking NOTIFY seekingChanged)
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY controlsShownChanged)
    Q_PROPERTY(bool feedbackShown READ feedbackShown NOTIFY feedbackChanged)
    Q_PROPERTY(tolvex::controls::PlayerAction::Value feedbackAction READ feedbackAction NOTIFY feedbackChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY volumeChanged)
    /// The platform's double-click interval in ms: how long a single tap waits for a second one.
    Q_PROPERTY(int doubleTapInterval READ doubleTapInterval NOTIFY doubleTapIntervalChanged)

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
    double fullVolume() const { return m_fullVolume; }
    void setFullVolume(double fullVolume);
    bool barAtStart() const { return m_barAtStart; }
    void setBarAtStart(bool barAtStart);
    bool fullscreenPage() const { return m_fullscreenPage; }
    void setFullscreenPage(bool fullscreenPage);
    bool seeking() const { return m_seeking; }
    void setSeeking(bool seeking);
    bool controlsShown() const { return m_controlsShown; }
    bool feedbackShown() const { return m_feedbackShown; }
    PlayerAction::Value feedbackAction() const { return m_feedbackAction; }
    bool muted() const { return m_volume == 0; }

    /// The player is there: the hide countdown and, on a full-screen page, full screen begin
    /// (once).
    Q_INVOKABLE void start();
    /// The host goes: full screen ends and the timers stop (once).
    Q_INVOKABLE void leave();
    Q_INVOKABLE void pointerEntered();
    Q_INVOKABLE void pointerMoved();
    /// The pointer is at position: a move when it is another place than the last one (the
    /// window repeats the hover of a resting pointer whenever the picture below it changes).
    Q_INVOKABLE void pointerAt(QPointF position);
    int doubleTapInterval() const;
    /// A single tap on the picture outside the bar's buttons.
    Q_INVOKABLE void tapped();
    Q_INVOKABLE void doubleTapped();
    /// Handles a key of Qt::Key; true when it was one of the host's keys. The host's keys act only
    /// without modifiers (Ctrl+F, Ctrl+M and Shift+Space are other programs' keys).
    Q_INVOKABLE bool pressKey(int key, bool autoRepeat = false, int modifiers = Qt::NoModifier);
    /// Mutes an audible player and unmutes a muted one (to full volume).
    Q_INVOKABLE void toggleMute();
    /// Pauses a playing player (the controls then stay) and plays a paused one.
    Q_INVOKABLE void togglePlaying();

signals:
    void doubleTapIntervalChanged();
    void playingChanged();
    void initializedChanged();
    void volumeChanged();
    void playKeyChanged();
    void fullVolumeChanged();
    void barAtStartChanged();
    void fullscreenPageChanged();
    void seekingChanged();
    void controlsShownChanged();
    void feedbackChanged();
    /// The host should leave the page.
    void leaveRequested();
    /// The card should open the full-screen page.
    void fullscreenRequested();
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
    double m_fullVolume = 1.0;
    bool m_barAtStart = false;
    bool m_fullscreenPage = true;
    bool m_seeking = false;
    QPointF m_pointer{-1, -1};
    bool m_controlsShown = false;
    bool m_feedbackShown = false;
    PlayerAction::Value m_feedbackAction = PlayerAction::None;
    bool m_started = false;
    bool m_left = false;
    state::TimerHandle m_hideTimer;
    state::TimerHandle m_feedbackTimer;
};

} // namespace tolvex::controls
