#pragma once

#include "tolvex/hub/records.h"

#include <optional>

namespace tolvex::devices {

/// A geographic position in degrees.
struct LatLng
{
    double latitude = 0;
    double longitude = 0;

    bool operator==(const LatLng &) const = default;
};

/// Where device data puts the device: none without both coordinates, with either exactly 0
/// (a receiver without a fix reports 0, 0), or outside ±90 latitude and ±180 longitude.
std::optional<LatLng> latLng(const hub::ApiDeviceDataVo &data);
/// The position of the shadow's device data; none without device data.
std::optional<LatLng> latLng(const hub::ApiDeviceShadowVo &shadow);

} // namespace tolvex::devices
