#pragma once

#include "core/state/notifier.h"
#include "features/devices/domain/device_selected_state.h"
#include "features/devices/domain/live_key.h"

namespace tolvex::devices {

/// Holds the global device and channel selection. Invalidating its holder returns it to the
/// initial state (another customer was chosen).
class GlobalDeviceSelectedController : public state::Notifier<DeviceSelectedState>
{
public:
    DeviceSelectedState build(state::Ref &) override { return {}; }
    /// Makes the channel (or none) of the device (or none) current, stamped with the wall clock;
    /// watchers hear of it even when device and channel stay the same.
    void select(std::optional<qint64> channelId, std::optional<QString> imei);
};

inline const state::NotifierProvider<GlobalDeviceSelectedController> globalDeviceSelectedControllerProvider;

/// Whether the device of the key is the current one; its watchers hear only of changes of that answer.
extern const state::Family<state::Provider<bool>, QString> isGlobalDeviceSelectedProvider;
/// Whether the channel of the key is the current device and channel.
extern const state::Family<state::Provider<bool>, LiveKey> isGlobalChannelSelectedProvider;

} // namespace tolvex::devices
