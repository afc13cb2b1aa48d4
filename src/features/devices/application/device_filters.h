#pragma once

#include "core/state/notifier.h"
#include "features/devices/application/device_records.h"
#include "features/devices/domain/device_status.h"
#include "features/devices/domain/filtered_list.h"

namespace tolvex::devices {

/// The status filter of the device tree, the dashboard map and the device card; all at first.
class DeviceStatusFilter : public state::Notifier<DeviceStatus>
{
public:
    DeviceStatus build(state::Ref &) override { return DeviceStatus::all; }
    void set(DeviceStatus status) { setState(status); }
};

/// The device search text exactly as typed; empty at first.
class DeviceQueryNotifier : public state::Notifier<QString>
{
public:
    QString build(state::Ref &) override { return {}; }
    void set(QString query) { setState(std::move(query)); }
};

using DeviceInfosMap = ImeiMap<hub::ApiDeviceInfoVo>;
using FilteredDeviceInfos = FilteredList<hub::ApiDeviceInfoVo>;

inline const state::NotifierProvider<DeviceStatusFilter> deviceStatusFilterProvider;
inline const state::NotifierProvider<DeviceQueryNotifier> deviceQueryProvider;

// Derivations of a customer's device records and shadows (keyed by customer id, the look-ups by
// customer and IMEI). Each follows its sources' loading and error states and is computed again
// whenever a source, the filter or the search text changes.

/// The shadows whose status is the filter's (all of them for all, none for inactivated).
extern const state::Family<state::Provider<state::AsyncValue<DeviceShadows>>, QString> deviceShadowsFilteredProvider;
/// The filtered shadows by IMEI (shadowsByImei).
extern const state::Family<state::Provider<state::AsyncValue<DeviceShadowsMap>>, QString>
    deviceShadowsFilteredMapProvider;
/// The filtered shadow of one device, or none.
extern const state::Family<state::Provider<state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>>>, CustomerDeviceKey>
    deviceShadowFilteredByImeiProvider;

/// The device records that pass the filter, in list order. With all it is the device list as it
/// is; otherwise a failed device list counts as empty, and the shadows tested against (the
/// filtered ones for online and offline, all of them for inactivated) count as empty when they
/// failed and as absent while they first load: no device is online or offline then, and every
/// device is inactivated.
extern const state::Family<state::Provider<state::AsyncValue<DeviceInfos>>, QString> deviceInfosFilteredProvider;
/// The same records as places in the device list, which they share: what the device lists
/// build their rows from, so that a filter change copies no record.
extern const state::Family<state::Provider<state::AsyncValue<FilteredDeviceInfos>>, QString>
    deviceInfosFilteredSharedProvider;
extern const state::Family<state::Provider<state::AsyncValue<qsizetype>>, QString> deviceInfosFilteredCountProvider;
/// The filtered device records by `id`, a later record of an IMEI replacing the earlier one.
extern const state::Family<state::Provider<state::AsyncValue<DeviceInfosMap>>, QString> deviceInfosFilteredMapProvider;
/// The filtered record of one device; an error value when the filter leaves it out.
extern const state::Family<state::Provider<state::AsyncValue<hub::ApiDeviceInfoVo>>, CustomerDeviceKey>
    deviceInfoFilteredByImeiProvider;

/// The device records whose name, or else IMEI, contains the search text, compared in lower
/// case whatever the locale (the status filter does not apply); nothing for an empty text.
extern const state::Family<state::Provider<state::AsyncValue<DeviceInfos>>, QString> deviceInfosFilteredByQueryProvider;
/// The same matches as places in the device list, which they share.
extern const state::Family<state::Provider<state::AsyncValue<FilteredDeviceInfos>>, QString>
    deviceInfosFilteredByQuerySharedProvider;
extern const state::Family<state::Provider<state::AsyncValue<qsizetype>>, QString>
    deviceInfosFilteredByQueryCountProvider;

} // namespace tolvex::devices
