/*
 * Loads the media-server nodes of the signed-in account and derives from them the node each
 * channel uses. The values pass down a chain of watches: the service's answer, its live nodes, the
 * default among them, the global choice, then the channel's own, with loading and failure
 * travelling the same way. A choice made with select() enters at the global step and reaches the
 * channels from there. The settings controller wraps such changes and keeps their outcome as its
 * value.
 */
#include "features/live/application/media_server_nodes.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/devices/application/async_derive.h"
#include "features/initialization/iot_hub_provider.h"

#include <algorithm>

namespace tolvex::live {

namespace {

/// The id of the account signed in; none while signed out or while a sign-in or sign-out runs.
std::optional<QString> signedInAccount(const auth::AuthController::Session &session)
{
    // Projects the session to the account's id, so that mediaServerNodes() runs again for another
    // account but not for other changes of the session.
    return session.isData() && session.value() ? session.value()->id : std::nullopt;
}

state::Task<hub::ApiVideoNodesVo> mediaServerNodes(state::Ref &ref)
{
    // Without an account there are no nodes to ask for: nothing shows them while signed out.
    if (!ref.watch(auth::authControllerProvider, signedInAccount))
        co_return hub::ApiVideoNodesVo{};
    const auto api = ref.read(initialization::iotHubProvider);
    const auto answer = co_await api->v2OpenapiVideoNodesPost();
    // An answer that succeeded but carries no data is a failure as well, since the last line
    // dereferences it.
    if (!answer.succeeded() || !answer.body->data) {
        // A refusal with an empty body says nothing: the fallback text does.
        const QString error = answer.error.value_or(QString());
        throw error.isEmpty() ? PlainException(CatalogueText(MessageKey::liveFailedToGetMediaNodes))
                              : PlainException(error);
    }
    co_return *answer.body->data;
}

} // namespace

const state::AsyncProvider<hub::ApiVideoNodesVo> mediaServerNodesProvider(mediaServerNodes,
                                                                         state::ProviderOptions{.keepForRun = true});

const state::Provider<state::AsyncValue<MediaServerNodes>> liveMediaServerNodesProvider(
    [](state::Ref &ref) {
        return devices::mapAsync(ref.watch(mediaServerNodesProvider), [](const hub::ApiVideoNodesVo &nodes) {
            // An absent list becomes an empty one, which the default-node provider below reports
            // as having no nodes.
            return nodes.liveNodes.value_or(MediaServerNodes());
        });
    },
    state::ProviderOptions{.keepForRun = true});

const state::Provider<state::AsyncValue<MediaServerNode>> defaultLiveMediaServerNodesProvider(
    [](state::Ref &ref) {
        const state::AsyncValue<MediaServerNodes> nodes = ref.watch(liveMediaServerNodesProvider);
        // Only a loaded, empty list fails here; loading and failed values go on through
        // mapAsync(). Without this check defaultNodeOf() would yield a blank node that looks like
        // a real one.
        if (nodes.isData() && nodes.value().isEmpty())
            return state::AsyncValue<MediaServerNode>::failure(
                std::make_exception_ptr(PlainException(CatalogueText(MessageKey::liveNoMediaNodes))));
        return devices::mapAsync(nodes, defaultNodeOf);
    },
    state::ProviderOptions{.keepForRun = true});

// The first node marked as default wins: with the second and third marked, it is the second. With
// none marked it is the first node, and for an empty list value(0) gives a default-constructed
// node instead of reading out of range.
MediaServerNode defaultNodeOf(const MediaServerNodes &nodes)
{
    const auto marked = std::find_if(nodes.begin(), nodes.end(),
                                     [](const MediaServerNode &node) { return node.default_.value_or(false); });
    return marked != nodes.end() ? *marked : nodes.value(0);
}

void refreshFailedMediaServerNodes(state::Container &container)
{
    // A list that is loaded or still loading is kept, so calling this often does not repeat a
    // request that is under way or done.
    if (container.read(mediaServerNodesProvider).isError())
        container.invalidate(mediaServerNodesProvider);
}

state::AsyncValue<MediaServerNode> GlobalLiveMediaServerNodeNotifier::build(state::Ref &ref)
{
    return ref.watch(defaultLiveMediaServerNodesProvider);
}

void GlobalLiveMediaServerNodeNotifier::select(const MediaServerNode &node)
{
    // Lasts until the watched default changes; build() then runs again and its value replaces the
    // choice.
    setState(state::AsyncValue<MediaServerNode>::data(node));
}

state::AsyncValue<MediaServerNode> LiveMediaServerNodeNotifier::build(state::Ref &ref)
{
    return ref.watch(globalLiveMediaServerNodeProvider);
}

LiveStreamSource LiveStreamSourceNotifier::build(state::Ref &ref)
{
    // Read, not watched: a channel starts with the global source, and a later change of that
    // leaves the channel's own source alone.
    return ref.read(globalLiveStreamSourceProvider);
}

template<class F>
void LiveSettingsScreenController::guarded(F change)
{
    // Loading is set first, so watchers see a change even when the same outcome follows. What
    // change() throws becomes the failure value and does not reach the caller.
    setState(state().toLoading(state::LoadReason::Refresh));
    try {
        change();
        setState(state::AsyncValue<std::monostate>::data({}));
    } catch (...) {
        setState(state().toFailure(std::current_exception()));
    }
}

void LiveSettingsScreenController::setGlobalLiveStreamSource(LiveStreamSource source)
{
    guarded([this, source] { ref().container().notifier(globalLiveStreamSourceProvider).set(source); });
}

void LiveSettingsScreenController::setGlobalLiveMediaServerNode(const MediaServerNode &node)
{
    // Capturing node by reference is enough, because guarded() calls the change before it returns.
    guarded([this, &node] { ref().container().notifier(globalLiveMediaServerNodeProvider).select(node); });
}

} // namespace tolvex::live
