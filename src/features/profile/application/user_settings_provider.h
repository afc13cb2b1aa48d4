#pragma once

#include "core/state/provider.h"
#include "tolvex/hub/video_records.h"

#include <optional>

namespace tolvex::profile {

/// The signed-in user's settings on the service: none when the service sent no `data`. Fails
/// with the answer's error, or "Failed to fetch user settings" when the answer has none.
state::Task<std::optional<hub::ApiUserSetVo>> userSettings(state::Ref &ref);

/// The user settings, kept for the run. They belong to the account signed in: when another
/// account signs in they are fetched anew, so that no account sees another's time zone. While
/// signed out they are none, without asking the service. A failure is not retried on its own.
extern const state::AsyncProvider<std::optional<hub::ApiUserSetVo>> userSettingsProvider;

} // namespace tolvex::profile
