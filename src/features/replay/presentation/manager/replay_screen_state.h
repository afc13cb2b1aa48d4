#pragma once

#include "core/state/async_value.h"
#include "features/replay/application/replay_nodes.h"
#include "tolvex/hub/video_records.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tolvex::replay {

/// What the replay screen knows of the global selection when it draws its header.
struct ReplayHeaderInput
{
    bool device = false;
    bool channel = false;
    /// Absent while unknown.
    std::optional<QString> deviceName;
    std::optional<QString> channelName;
    QDateTime day;
};

struct ReplayHeader
{
    /// The device avatar leads the header; otherwise the replay icon.
    bool avatar = false;
    QString title;

    bool operator==(const ReplayHeader &) const = default;
};

ReplayHeader replayHeader(const ReplayHeaderInput &input);

/// What the player card shows, first match wins.
enum class ReplayCard {
    /// No device or no channel selected.
    noChannel,
    /// No segment chosen on this channel.
    noSegment,
    nodeLoading,
    nodeFailed,
    /// The segment lacks its channel or a readable start or end: no replay key can be made.
    unplayable,
    player,
};

ReplayCard replayCard(bool channelSelected, const std::optional<hub::ApiVideoHistoryVo> &segment,
                      const state::AsyncValue<MediaServerNode> &node);

/// The name QML compares against: "noChannel", "noSegment", "nodeLoading", "nodeFailed",
/// "unplayable", "player".
QString replayCardName(ReplayCard card);

} // namespace tolvex::replay
