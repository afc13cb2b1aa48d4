#pragma once

#include <tolvex/hub/customer_device_records.h>

#include <optional>

namespace tolvex::testing {

/// A device shadow with only what the map reads: IMEI, name, position and online status.
inline hub::ApiDeviceShadowVo shadow(std::optional<QString> imei, const QString &name,
    std::optional<double> lat, std::optional<double> lon, bool online = false)
{
    hub::ApiDeviceDataVo data;
    data.deviceId = std::move(imei);
    data.deviceName = name;
    data.lat = lat;
    data.lon = lon;
    hub::ApiDeviceExpandVo expand;
    expand.status = online;
    hub::ApiDeviceShadowVo result;
    result.deviceData = std::move(data);
    result.expand = std::move(expand);
    return result;
}

} // namespace tolvex::testing
