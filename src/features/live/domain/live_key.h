#pragma once

#include <QHash>
#include <QString>

namespace tolvex::live {

/// One device channel in live video: it keys every per-channel state holder, so that all views
/// of one channel share one request, one player and one countdown.
struct LiveKey
{
    int channelId = 0;
    QString imei;

    bool operator==(const LiveKey &) const = default;
};

inline size_t qHash(const LiveKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.channelId, key.imei);
}

} // namespace tolvex::live
