#pragma once

#include "core/state/provider.h"
#include "features/devices/domain/customer_device_key.h"
#include "features/devices/domain/imei_map.h"
#include "tolvex/hub/records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tolvex::devices {

using DeviceInfos = QList<hub::ApiDeviceInfoVo>;
using DeviceShadows = QList<hub::ApiDeviceShadowVo>;
using DeviceShadowsMap = ImeiMap<hub::ApiDeviceShadowVo>;

/// The IMEI a shadow reports in its device data; none without device data or `deviceId`.
const std::optional<QString> &shadowImei(const hub::ApiDeviceShadowVo &shadow);

/// Shadows by the IMEI of their device data, in list order; shadows without one are left out,
/// and a later shadow of an IMEI replaces the earlier one in its place.
DeviceShadowsMap shadowsByImei(const DeviceShadows &shadows);

/// A customer's device records (by customer id): the first page of 50 as soon as it is there
/// (never an empty one), then the full list; an explicit refresh asks for the full list alone,
/// so the list shown stays whole meanwhile. A failed list request ends the stream with its
/// error text, or "Failed to fetch all device info".
extern const state::Family<state::StreamProvider<DeviceInfos>, QString> deviceInfosProvider;

/// One device record of a customer, from the customer's current device list; computed again
/// with every list the stream emits. No record with the IMEI fails with a ProgrammingError,
/// which is not retried.
extern const state::Family<state::AsyncProvider<hub::ApiDeviceInfoVo>, CustomerDeviceKey> deviceInfoByImeiProvider;

/// A customer's device shadows (by customer id). Kept after each successful fetch and fetched
/// again 30 s after it; a failure sets no timer (the default retry applies). At that expiry a
/// holder that nothing watches is discarded.
extern const state::Family<state::AsyncProvider<DeviceShadows>, QString> deviceShadowsProvider;

/// The first shadow of the customer's shadows whose device data has the IMEI, or none; kept
/// after each successful computation.
extern const state::Family<state::AsyncProvider<std::optional<hub::ApiDeviceShadowVo>>, CustomerDeviceKey>
    deviceShadowByImeiProvider;

/// The customer's shadows by IMEI (shadowsByImei).
extern const state::Family<state::AsyncProvider<DeviceShadowsMap>, QString> deviceShadowsMapProvider;

/// A device's expand information (by IMEI): its channel names and stored mosaic, none when the
/// service has none. Kept after each successful fetch until something invalidates it.
extern const state::Family<state::AsyncProvider<std::optional<hub::ApiDeviceExpandConfigVo>>, QString>
    deviceExpandInfoProvider;

} // namespace tolvex::devices
