#pragma once

#include "core/state/notifier.h"
#include "features/devices/domain/device_channel.h"
#include "features/devices/domain/imei_map.h"
#include "features/devices/domain/live_key.h"

namespace tolvex::live {

/// The channels in the live grid: per device (in the order devices got their first channel) its
/// channel numbers in the order they were added, each once; a device without channels has no
/// entry. This order is the order of the grid's cells.
using LiveChannelSelection = devices::ImeiMap<QList<qint64>>;

/// Holds the live selection, in memory only; only being discarded empties it.
class DeviceChannelSelectedController : public state::Notifier<LiveChannelSelection>
{
public:
    LiveChannelSelection build(state::Ref &) override { return {}; }
    /// Puts the channel's number last in the device's list; a channel already there changes
    /// nothing and notifies nobody.
    void add(const QString &imei, const devices::DeviceChannel &channel);
    /// Takes the channel's number out of the device's list, dropping the device with its last one.
    void remove(const QString &imei, const devices::DeviceChannel &channel);
};

inline const state::NotifierProvider<DeviceChannelSelectedController> deviceChannelSelectedControllerProvider;

/// A device's live channel numbers (by IMEI), empty without an entry.
extern const state::Family<state::Provider<QList<qint64>>, QString> deviceChannelSelectedProvider;
/// Whether the key's channel is live; its watchers hear only of changes of that answer.
extern const state::Family<state::Provider<bool>, devices::LiveKey> isDeviceChannelSelectedProvider;

} // namespace tolvex::live
