#pragma once

#include "tolvex/hub/video_records.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace tolvex::replay {

/// One segment of one channel played through one replay node: the key of the replay addresses
/// and the replay player, so that every view of the same segment shares one player. Any change
/// of segment, channel or node is a new key.
struct ReplayKey
{
    qint64 channelId = 0;
    QDateTime endTime; ///< local time
    QString imei;
    hub::ApiNodesVo replayMediaServerNode; ///< only its `nodeValue` is sent
    QDateTime startTime; ///< local time

    bool operator==(const ReplayKey &) const = default;
};

inline std::size_t qHash(const ReplayKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.channelId, key.endTime, key.imei, key.replayMediaServerNode, key.startTime);
}

/// The playlist address and the keep-alive address (absent when the service names none).
struct ReplayAddresses
{
    QString playlist;
    std::optional<QString> keepAlive;

    bool operator==(const ReplayAddresses &) const = default;
};

/// The addresses as they are opened: a WebSocket scheme of the playlist becomes the web scheme
/// ("ws://" "http://", "wss://" "https://"), and both web schemes of the keep-alive address
/// become the secure WebSocket scheme "wss://". Only the first occurrence of each is replaced.
ReplayAddresses rewrittenForPlayback(ReplayAddresses addresses);

/// Whether the keep-alive connection is used: a keep-alive address exists and the playlist
/// address ends in ".m3u8".
bool usesKeepAlive(const ReplayAddresses &addresses);

} // namespace tolvex::replay
