#pragma once

#include <QHash>
#include <QString>

namespace tolvex::devices {

/// One channel of one device: the key of every per-channel state holder, so that all views of
/// a channel share its holders.
struct LiveKey
{
    qint64 channelId = 0;
    QString imei;

    bool operator==(const LiveKey &) const = default;
};

inline std::size_t qHash(const LiveKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.channelId, key.imei);
}

} // namespace tolvex::devices
