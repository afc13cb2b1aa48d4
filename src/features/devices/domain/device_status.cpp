/*
 * Derives a device's status from its shadow and gives each status its name, label and colour. Name
 * and colour come from one table indexed by the enum value, and the label is looked up by that
 * name.
 */
#include "features/devices/domain/device_status.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"

#include <array>

namespace tolvex::devices {

namespace {

struct StatusInfo
{
    const char *name;
    std::optional<QRgb> color;
};

// Rows must follow the order of DeviceStatus. Colours are 0xAARRGGBB; the FF in front makes them
// opaque.
constexpr std::array<StatusInfo, 4> kStatuses{{
    {"all", std::nullopt},
    {"offline", 0xFF9E9E9E},
    {"online", 0xFF2E7D32},
    {"inactivated", 0xFFEF6C00},
}};

} // namespace

DeviceStatus statusOf(const hub::ApiDeviceShadowVo &shadow)
{
    // A missing expand, a missing status and a false status all give offline; all and inactivated
    // never come from here.
    return shadow.expand && shadow.expand->status.value_or(false) ? DeviceStatus::online : DeviceStatus::offline;
}

QString deviceStatusName(DeviceStatus status)
{
    return QString::fromLatin1(kStatuses.at(std::size_t(status)).name);
}

QString deviceStatusLabel(DeviceStatus status)
{
    return state::requireNonNull(S::current(), "the localization object")->deviceStatusLabel(deviceStatusName(status));
}

std::optional<QColor> deviceStatusColor(DeviceStatus status)
{
    const auto rgb = kStatuses.at(std::size_t(status)).color;
    return rgb ? std::optional(QColor::fromRgba(*rgb)) : std::nullopt;
}

} // namespace tolvex::devices
