#pragma once

#include "core/state/provider.h"
#include "features/replay/application/replay_player.h"
#include "features/replay/application/replay_video_controller.h"
#include "features/replay/domain/replay_key.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolvex::replay {

/// One segment's replay player and its video controller. The state holder owns both; views
/// borrow them and never dispose them.
struct ReplayPlayerData
{
    Q_GADGET
    QML_VALUE_TYPE(replayPlayerData)
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ playerObject CONSTANT)
    Q_PROPERTY(tolvex::replay::ReplayVideoController *controller READ controllerObject CONSTANT)

public:
    std::shared_ptr<ReplayPlayer> player;
    std::shared_ptr<ReplayVideoController> controller;

    ReplayPlayer *playerObject() const { return player.get(); }
    ReplayVideoController *controllerObject() const { return controller.get(); }
    bool operator==(const ReplayPlayerData &) const = default;
};

/// The backend of every replay player; the mpv one unless a test puts a fake in its place.
extern const state::Provider<std::shared_ptr<ReplayPlayerFactory>> replayPlayerFactoryProvider;

/// replayPlayerControllerProvider: the segment's player, made once its addresses are there and
/// opened on its playlist; with a keep-alive connection, only 6 s after that connection's first
/// message. The connection stays open, and is read, until the holder is discarded; then the
/// player is disposed and the connection closed, whatever step the holder had reached. A
/// connection that fails, or closes before any message, fails the holder.
extern const state::Family<state::AsyncProvider<std::optional<ReplayPlayerData>>, ReplayKey>
    replayPlayerControllerProvider;

} // namespace tolvex::replay
