/*
 * Extracts a usable map position from device data or from the shadow around it, answering with
 * none rather than a doubtful point.
 */
#include "features/devices/domain/device_position.h"

namespace tolvex::devices {

std::optional<LatLng> latLng(const hub::ApiDeviceDataVo &data)
{
    if (!data.lat || !data.lon)
        return std::nullopt;
    const double lat = *data.lat;
    const double lon = *data.lon;
    // The ranges are written as negated "inside" tests so that NaN, for which every comparison is
    // false, is rejected too.
    if (lat == 0 || lon == 0 || !(lat >= -90 && lat <= 90) || !(lon >= -180 && lon <= 180))
        return std::nullopt;
    return LatLng{lat, lon};
}

std::optional<LatLng> latLng(const hub::ApiDeviceShadowVo &shadow)
{
    return shadow.deviceData ? latLng(*shadow.deviceData) : std::nullopt;
}

} // namespace tolvex::devices
