/*
 * Maps location types to and from service codes, and to names and localized labels, through one
 * constant table. Lookups by type index the table, while lookups by code search it.
 */
#include "features/devices/domain/device_location_type.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"

#include <array>

namespace tolvex::devices {

namespace {

struct TypeInfo
{
    DeviceLocationType type;
    qint64 code;
    const char *name;
};

// The service's codes; unknown has none of its own.
constexpr std::array<TypeInfo, 5> kTypes{{
    {DeviceLocationType::gps, 1, "gps"},
    {DeviceLocationType::lbs, 2, "lbs"},
    {DeviceLocationType::wifi, 3, "wifi"},
    {DeviceLocationType::gpsHistory, 4, "gpsHistory"},
    {DeviceLocationType::unknown, 0, "unknown"},
}};

const TypeInfo &infoOf(DeviceLocationType type)
{
    // The enum value is the index, so the rows of kTypes must stand in the enum's order. A value
    // past the table makes at() throw std::out_of_range.
    return kTypes.at(std::size_t(type));
}

} // namespace

qint64 locationTypeCode(DeviceLocationType type)
{
    return infoOf(type).code;
}

DeviceLocationType locationTypeFromCode(std::optional<qint64> code)
{
    if (!code)
        return DeviceLocationType::unknown;
    // Code 4 stops at gpsHistory and 0 at the unknown row; a code in no row, such as 9, falls
    // through to unknown as well.
    for (const TypeInfo &info : kTypes) {
        if (info.code == *code)
            return info.type;
    }
    return DeviceLocationType::unknown;
}

QString locationTypeName(DeviceLocationType type)
{
    return QString::fromLatin1(infoOf(type).name);
}

QString locationTypeLabel(DeviceLocationType type)
{
    return state::requireNonNull(S::current(), "the localization object")->deviceLocationLabel(locationTypeName(type));
}

} // namespace tolvex::devices
