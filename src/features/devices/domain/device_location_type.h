#pragma once

#include <QString>

#include <optional>

namespace tolvex::devices {

/// How a device's reported position was obtained, in this order.
enum class DeviceLocationType { gps, lbs, wifi, gpsHistory, unknown };

/// The code the service reports in a shadow's `type`.
qint64 locationTypeCode(DeviceLocationType type);
/// The first type whose code equals code; unknown for none or an absent code.
DeviceLocationType locationTypeFromCode(std::optional<qint64> code);
/// The value's name: "gps", "lbs", "wifi", "gpsHistory", "unknown".
QString locationTypeName(DeviceLocationType type);
/// The localized label ("GPS", "LBS", "Wi-Fi", "Not Located", "Unknown").
QString locationTypeLabel(DeviceLocationType type);

} // namespace tolvex::devices
