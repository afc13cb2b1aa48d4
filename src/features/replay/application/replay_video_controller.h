#pragma once

#include "core/media/video_source.h"
#include "features/replay/application/replay_player.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolvex::replay {

/// What a replay video view draws from: the pictures of one replay player, and that player for
/// the rules a view applies to it. Made with its player by the replay player state holder.
class ReplayVideoController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Video controllers are made with their player.")
    /// The pictures; null once the player is gone.
    Q_PROPERTY(tolvex::media::VideoSource *videoSource READ videoSource CONSTANT)
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ player CONSTANT)

public:
    explicit ReplayVideoController(ReplayPlayer &player, QObject *parent = nullptr);

    media::VideoSource *videoSource() const;
    ReplayPlayer *player() const { return m_player; }

private:
    QPointer<ReplayPlayer> m_player;
};

} // namespace tolvex::replay
