/*
 * Creates the tray service without a QObject parent, so shared pointers alone own it.
 */
#include "core/tray/tray_service_provider.h"

#include "core/state/container.h"

const tolvex::state::Provider<std::shared_ptr<TrayService>> trayServiceProvider(
    [](tolvex::state::Ref &) { return std::make_shared<TrayService>(); }, {.keepForRun = true});
