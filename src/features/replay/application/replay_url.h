#pragma once

#include "core/state/provider.h"
#include "features/replay/domain/replay_key.h"

namespace tolvex::replay {

/// Puts the channel into replay mode, then asks for the segment's stream through the key's
/// replay node: its playlist and keep-alive addresses as the service sends them. A refused
/// replay mode fails with "Failed to set replay mode: ..." and asks for no stream; a refused
/// stream, or one without a playlist address, with "Failed to start replay: ...".
state::Task<ReplayAddresses> replayUrl(state::Ref &ref, ReplayKey key);

extern const state::Family<state::AsyncProvider<ReplayAddresses>, ReplayKey> replayUrlProvider;

} // namespace tolvex::replay
