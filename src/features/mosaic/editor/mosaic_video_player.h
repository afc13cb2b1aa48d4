#pragma once

#include "core/state/provider.h"
#include "features/live/application/live_player.h"

#include <memory>

namespace tolvex::mosaic {

/// The live player of the globally selected channel, for the editor's picture; none without a
/// selected device and channel, or while the channel is not in the live selection. Shares the
/// player of a live cell of the same channel.
extern const state::AsyncProvider<std::shared_ptr<live::LivePlayer>> mosaicVideoPlayerControllerProvider;

} // namespace tolvex::mosaic
