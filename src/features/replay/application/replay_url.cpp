#include "features/replay/application/replay_url.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "core/utils/format.h"
#include "features/initialization/iot_hub_provider.h"

namespace tolvex::replay {

namespace {

/// The text of a refused answer: the error body of a failed status, else the envelope's
/// message, else the text form of an absent value.
template<class Answer>
QString errorOf(const Answer &answer)
{
    if (answer.error)
        return *answer.error;
    if (answer.body && answer.body->msg)
        return *answer.body->msg;
    return QStringLiteral("null");
}

} // namespace

state::Task<ReplayAddresses> replayUrl(state::Ref &ref, ReplayKey key)
{
    const auto api = ref.read(initialization::iotHubProvider);
    // Commands are named before their awaits: GCC 12 destroys a temporary in a co_await
    // expression twice.
    const hub::ApiVideoHistoryReplaySetCommand replayMode{
        .deviceId = key.imei, .channelId = key.channelId, .playbackControl = 2, .fastForwardOrBackward = 1};
    const auto mode = co_await api->v2OpenapiVideoHistoryReplaySetPost(replayMode);
    if (!mode.succeeded())
        throw PlainException(
            CatalogueText(MessageKey::replayFailedSetModeLabel, {{QStringLiteral("error"), errorOf(mode)}}));

    const hub::ApiVideoHistoryReplayCommand replay{
        .deviceId = key.imei,
        .channelId = key.channelId,
        .playbackType = 0,
        .fastForwardOrBackward = 1,
        .startTime = Format::apiStandard(key.startTime),
        .endTime = Format::apiStandard(key.endTime),
        .nodeValue = key.replayMediaServerNode.nodeValue,
    };
    const auto stream = co_await api->v2OpenapiVideoHistoryReplayM3u8Post(replay);
    if (!stream.succeeded() || !stream.body->data || !stream.body->data->m3u8Url)
        throw PlainException(
            CatalogueText(MessageKey::replayFailedStartLabel, {{QStringLiteral("error"), errorOf(stream)}}));
    co_return ReplayAddresses{*stream.body->data->m3u8Url, stream.body->data->websocketUrl};
}

const state::Family<state::AsyncProvider<ReplayAddresses>, ReplayKey> replayUrlProvider(
    replayUrl, state::ProviderOptions{.name = QStringLiteral("replayUrlProvider")});

} // namespace tolvex::replay
