#pragma once

#include "core/state/notifier.h"
#include "features/devices/domain/device_channel.h"
#include "features/devices/domain/live_key.h"

#include <QStringList>

namespace tolvex::live {

using devices::DeviceChannel;
using devices::LiveKey;

/// A device's channels (by IMEI): those its stored channel names list, in their order; without
/// stored names, CH1 to CHn for the selected customer's record of the device with n cameras
/// (none without `camCount`). Fails when the names are not a JSON list of channel objects.
extern const state::Family<state::AsyncProvider<QList<DeviceChannel>>, QString> deviceChannelInfoProvider;

/// How many channels the device's list holds: its current list or, while it is computed again
/// or after a failure, the previous one; 0 without any.
extern const state::Family<state::Provider<qsizetype>, QString> deviceChannelCountProvider;

/// The device's channel of the key's number, or none.
extern const state::Family<state::AsyncProvider<std::optional<DeviceChannel>>, LiveKey> deviceChannelByIdProvider;

/// The IMEIs whose channel list is open in the device tree, in the order they were opened.
class DeviceChannelExpandedController : public state::Notifier<QStringList>
{
public:
    QStringList build(state::Ref &) override { return {}; }
    /// Appends imei, also when it is there already.
    void add(const QString &imei);
    /// Removes every entry of imei.
    void remove(const QString &imei);
};

inline const state::NotifierProvider<DeviceChannelExpandedController> deviceChannelExpandedControllerProvider;

} // namespace tolvex::live
