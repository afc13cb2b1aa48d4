/*
 * Hands a view its replay player's video source, or null once the QPointer sees that the player is
 * destroyed.
 */
#include "features/replay/application/replay_video_controller.h"

namespace tolvex::replay {

ReplayVideoController::ReplayVideoController(ReplayPlayer &player, QObject *parent)
    : QObject(parent)
    , m_player(&player)
{
}

media::VideoSource *ReplayVideoController::videoSource() const
{
    return m_player ? m_player->videoSource() : nullptr;
}

} // namespace tolvex::replay
