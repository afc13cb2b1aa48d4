#pragma once

#include "features/replay/application/background_watch.h"
#include "features/replay/application/display_awake.h"
#include "features/replay/application/replay_player.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolvex::replay {

/// What a shown replay video does beyond drawing: keeps the display awake while its player
/// plays, and pauses the player when the application goes to the background (minimised or
/// hidden; not on a mere loss of focus), without resuming it on return.
class ReplayPlaybackKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// The window the video is shown in; its minimising counts as the background.
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit ReplayPlaybackKeeper(QObject *parent = nullptr);
    /// Lets the display sleep again.
    ~ReplayPlaybackKeeper() override;

    ReplayPlayer *player() const { return m_player; }
    void setPlayer(ReplayPlayer *player);
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    /// How the display is kept awake, before the player first plays; the platform's way unless
    /// set.
    void setDisplayAwake(std::unique_ptr<DisplayAwake> awake) { m_awake = std::move(awake); }

signals:
    void playerChanged();
    void windowChanged();

private:
    void followPlaying();

    std::unique_ptr<DisplayAwake> m_awake;
    BackgroundWatch m_background;
    QPointer<ReplayPlayer> m_player;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_playing;
    bool m_keptAwake = false;
};

} // namespace tolvex::replay
