#pragma once

#include <QHash>
#include <QString>

namespace tolvex::devices {

/// One device of one customer: the key of the look-ups of a device's record or shadow.
struct CustomerDeviceKey
{
    QString customerId;
    QString imei;

    bool operator==(const CustomerDeviceKey &) const = default;
};

inline std::size_t qHash(const CustomerDeviceKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.customerId, key.imei);
}

} // namespace tolvex::devices
