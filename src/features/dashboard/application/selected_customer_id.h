#pragma once

#include "core/state/container.h"

#include <QString>

#include <functional>

namespace tolvex::dashboard {

/// Hears the selected customer's id: `onId` gets it now and with every change. Without a
/// signed-in customer the selection cannot be built; `onId` then hears nothing until there is one,
/// and the view shows no customer's data instead of failing.
state::Subscription listenCustomerId(state::Container &container, std::function<void(const QString &)> onId);

} // namespace tolvex::dashboard
