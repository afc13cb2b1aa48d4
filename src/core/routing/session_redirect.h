#pragma once

#include "core/state/async_value.h"

#include <QString>

#include <optional>

namespace tolvex::routing {

/// Where a location leads by the session state (whether the operator is signed in): the sign-in
/// paths lead to the dashboard once signed in, every other path to the sign-in screen once signed
/// out, nothing moves while the state loads, and the language page is never redirected. A failed
/// state counts as signed out unless it keeps an earlier flag. Writes the redirect's debug lines.
std::optional<QString> sessionRedirect(const QString &path, const state::AsyncValue<bool> &signedIn);

} // namespace tolvex::routing
