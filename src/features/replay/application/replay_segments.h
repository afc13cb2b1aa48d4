#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "features/devices/domain/live_key.h"
#include "tolvex/hub/request_records.h"
#include "tolvex/hub/video_records.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace tolvex::replay {

/// The key of a channel's segment list and chosen segment: one channel of one device.
using ReplayListKey = devices::LiveKey;
using ReplaySegments = QList<hub::ApiVideoHistoryVo>;

/// The day whose segments the replay screen lists, as a local date-time of which only the date
/// counts: the current one when made, the chosen one after set().
class ReplayDateController : public state::Notifier<QDateTime>
{
public:
    QDateTime build(state::Ref &ref) override;
    void set(const QDateTime &day) { setState(day); }
};

/// The list query of one channel's day: from 00:00:00 to 23:59:59 of the date, its last second
/// included, written from the date itself so that a day whose midnight the local clock skips
/// still has both bounds.
hub::ApiVideoHistoryQuery replaysQuery(const ReplayListKey &key, QDate day);

/// The selected day's segments of one channel, newest first. A refused answer is an empty list;
/// a failed request (no connection, an undecodable body) fails.
state::Task<ReplaySegments> replays(state::Ref &ref, ReplayListKey key);

/// The segment chosen for playback on one channel, none at first.
class ReplaySelectedItem : public state::Notifier<std::optional<hub::ApiVideoHistoryVo>>
{
public:
    explicit ReplaySelectedItem(ReplayListKey key)
        : m_key(std::move(key))
    {
    }
    std::optional<hub::ApiVideoHistoryVo> build(state::Ref &) override { return std::nullopt; }
    /// Makes segment the choice; the same segment again changes nothing, so nothing restarts.
    void select(const hub::ApiVideoHistoryVo &segment);
    const ReplayListKey &key() const { return m_key; }

private:
    ReplayListKey m_key;
};

inline const state::NotifierProvider<ReplayDateController> replayDateControllerProvider;
extern const state::Family<state::AsyncProvider<ReplaySegments>, ReplayListKey> replaysProvider;
inline const state::Family<state::NotifierProvider<ReplaySelectedItem>, ReplayListKey> replaySelectedItemProvider;

} // namespace tolvex::replay
