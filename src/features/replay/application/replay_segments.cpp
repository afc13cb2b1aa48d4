/*
 * Lists one channel's recordings for the chosen day and holds the picked one. replays() watches
 * the date provider, so choosing another day sends the query again.
 */
#include "features/replay/application/replay_segments.h"

#include "core/state/container.h"
#include "features/devices/application/wall_clock.h"
#include "features/initialization/iot_hub_provider.h"
#include "features/replay/domain/wall_clock.h"

#include <algorithm>

namespace tolvex::replay {

QDateTime ReplayDateController::build(state::Ref &ref)
{
    // The clock is read, not watched, so it cannot rebuild this notifier and overwrite a day the
    // user has set.
    return QDateTime::fromMSecsSinceEpoch(ref.read(devices::wallClockProvider)->epochMilliseconds());
}

hub::ApiVideoHistoryQuery replaysQuery(const ReplayListKey &key, QDate day)
{
    return hub::ApiVideoHistoryQuery{
        .deviceId = key.imei,
        .channelId = key.channelId,
        .startTime = wallClockText(day, QTime(0, 0, 0)),
        .endTime = wallClockText(day, QTime(23, 59, 59)),
    };
}

state::Task<ReplaySegments> replays(state::Ref &ref, ReplayListKey key)
{
    const hub::ApiVideoHistoryQuery query = replaysQuery(key, ref.watch(replayDateControllerProvider).date());
    const auto answer = co_await ref.read(initialization::iotHubProvider)->v2OpenapiVideoHistoryListPost(query);
    if (!answer.succeeded())
        co_return ReplaySegments();
    ReplaySegments segments = answer.body->data.value_or(ReplaySegments());
    // Only reverses, without sorting: an answer of 08:00, 09:00, 10:00 becomes 10:00, 09:00,
    // 08:00. Newest first therefore depends on the service answering oldest first.
    std::reverse(segments.begin(), segments.end());
    co_return segments;
}

void ReplaySelectedItem::select(const hub::ApiVideoHistoryVo &segment)
{
    if (state() != segment)
        setState(segment);
}

const state::Family<state::AsyncProvider<ReplaySegments>, ReplayListKey> replaysProvider(replays);

} // namespace tolvex::replay
