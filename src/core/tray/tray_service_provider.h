#pragma once

#include "core/state/provider.h"
#include "core/tray/tray_service.h"

#include <memory>

/// The tray service, kept for the whole run once created; making it shows nothing, the icon
/// appears with the first shell's set-up.
extern const tolvex::state::Provider<std::shared_ptr<TrayService>> trayServiceProvider;
