#pragma once

#include "tolvex/hub/records.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tolvex::devices {

/// The status filter's choices and a device's shown status, in this order.
enum class DeviceStatus { all, offline, online, inactivated };

/// online when the shadow's `expand` says `status` true; offline in every other case.
DeviceStatus statusOf(const hub::ApiDeviceShadowVo &shadow);
/// The value's name: "all", "offline", "online", "inactivated".
QString deviceStatusName(DeviceStatus status);
/// The localized label ("All", "Offline", "Online", "Inactivated").
QString deviceStatusLabel(DeviceStatus status);
/// The colour of the device avatar and map marker; none for all.
std::optional<QColor> deviceStatusColor(DeviceStatus status);

} // namespace tolvex::devices
