#pragma once

#include "core/state/notifier.h"
#include "features/devices/domain/live_key.h"
#include "features/live/domain/live_stream_source.h"
#include "tolvex/hub/records.h"

#include <variant>

namespace tolvex::state {
class Container;
}

namespace tolvex::live {

using MediaServerNode = hub::ApiNodesVo;
using MediaServerNodes = QList<hub::ApiNodesVo>;

/// The service's live, talk and replay node lists of the signed-in account, fetched on first
/// use and kept for the run; another account's sign-in fetches them anew. A refused answer
/// fails with its error body, or "Failed to get media server nodes".
extern const state::AsyncProvider<hub::ApiVideoNodesVo> mediaServerNodesProvider;

/// The default of a non-empty node list: the first node marked default, else the first node.
MediaServerNode defaultNodeOf(const MediaServerNodes &nodes);
/// The live nodes of the node lists.
extern const state::Provider<state::AsyncValue<MediaServerNodes>> liveMediaServerNodesProvider;
/// The first live node marked default, else the first one; fails without live nodes.
extern const state::Provider<state::AsyncValue<MediaServerNode>> defaultLiveMediaServerNodesProvider;

/// The node lists stay failed once their retries are spent: a view that needs them and finds
/// them failed asks again through this, so that a passing failure (a lost network, a sign-in
/// that ran out) does not last for the run.
void refreshFailedMediaServerNodes(state::Container &container);

/// The operator's live node: the default node until select().
class GlobalLiveMediaServerNodeNotifier : public state::Notifier<state::AsyncValue<MediaServerNode>>
{
public:
    state::AsyncValue<MediaServerNode> build(state::Ref &ref) override;
    void select(const MediaServerNode &node);
};

/// The live node of one channel: always the global one.
class LiveMediaServerNodeNotifier : public state::Notifier<state::AsyncValue<MediaServerNode>>
{
public:
    explicit LiveMediaServerNodeNotifier(devices::LiveKey key)
        : m_key(std::move(key))
    {
    }
    state::AsyncValue<MediaServerNode> build(state::Ref &ref) override;
    const devices::LiveKey &key() const { return m_key; }

private:
    devices::LiveKey m_key;
};

/// The operator's live stream source: the sub stream until set().
class GlobalLiveStreamSourceNotifier : public state::Notifier<LiveStreamSource>
{
public:
    LiveStreamSource build(state::Ref &) override { return LiveStreamSource::substream; }
    void set(LiveStreamSource source) { setState(source); }
};

/// The stream source of one channel: the global one at the moment it is made, not followed
/// afterwards (a new choice does not reopen running players).
class LiveStreamSourceNotifier : public state::Notifier<LiveStreamSource>
{
public:
    explicit LiveStreamSourceNotifier(devices::LiveKey key)
        : m_key(std::move(key))
    {
    }
    LiveStreamSource build(state::Ref &ref) override;
    const devices::LiveKey &key() const { return m_key; }

private:
    devices::LiveKey m_key;
};

/// What the live settings dialog changes; its value is data without content, or the error of
/// the last change.
class LiveSettingsScreenController : public state::Notifier<state::AsyncValue<std::monostate>>
{
public:
    state::AsyncValue<std::monostate> build(state::Ref &) override { return state::AsyncValue<std::monostate>::data({}); }
    void setGlobalLiveStreamSource(LiveStreamSource source);
    void setGlobalLiveMediaServerNode(const MediaServerNode &node);

private:
    template<class F>
    void guarded(F change);
};

inline const state::NotifierProvider<GlobalLiveMediaServerNodeNotifier> globalLiveMediaServerNodeProvider;
inline const state::Family<state::NotifierProvider<LiveMediaServerNodeNotifier>, devices::LiveKey>
    liveMediaServerNodeProvider;
inline const state::NotifierProvider<GlobalLiveStreamSourceNotifier> globalLiveStreamSourceProvider;
inline const state::Family<state::NotifierProvider<LiveStreamSourceNotifier>, devices::LiveKey> liveStreamSourceProvider;
inline const state::NotifierProvider<LiveSettingsScreenController> liveSettingsScreenControllerProvider;

} // namespace tolvex::live
