/*
 * Maps the selection, the chosen segment and the node's state to a header and a card without
 * keeping state, so equal input in the same language gives an equal result.
 */
#include "features/replay/presentation/manager/replay_screen_state.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/replay/domain/wall_clock.h"

namespace tolvex::replay {

ReplayHeader replayHeader(const ReplayHeaderInput &input)
{
    const S &s = *state::requireNonNull(S::current(), "the localization object");
    // The channel flag is not looked at without a device, so a channel alone still gives the plain
    // replay title.
    if (!input.device)
        return {false, s.featureReplay()};
    const QString device = input.deviceName.value_or(s.commonUnknown());
    if (!input.channel)
        return {false, device};
    const QString split = s.commonSplitSymbol();
    return {true, device + split + input.channelName.value_or(s.commonUnknown()) + split + Format::dateOnly(input.day)};
}

ReplayCard replayCard(bool channelSelected, const std::optional<hub::ApiVideoHistoryVo> &segment,
                      const state::AsyncValue<MediaServerNode> &node)
{
    if (!channelSelected)
        return ReplayCard::noChannel;
    if (!segment)
        return ReplayCard::noSegment;
    // A reload that still holds its earlier value is not stopped here, so a refresh need not
    // replace the player.
    if (node.isLoading() && !node.hasValue())
        return ReplayCard::nodeLoading;
    if (node.isError())
        return ReplayCard::nodeFailed;
    // Neither loading, failed nor holding a value: shown as loading rather than as a player
    // without a node.
    if (!node.hasValue())
        return ReplayCard::nodeLoading;
    if (!segment->channelId || !wallClockTime(segment->startTime) || !wallClockTime(segment->endTime))
        return ReplayCard::unplayable;
    return ReplayCard::player;
}

QString replayCardName(ReplayCard card)
{
    switch (card) {
    case ReplayCard::noChannel:
        return QStringLiteral("noChannel");
    case ReplayCard::noSegment:
        return QStringLiteral("noSegment");
    case ReplayCard::nodeLoading:
        return QStringLiteral("nodeLoading");
    case ReplayCard::nodeFailed:
        return QStringLiteral("nodeFailed");
    case ReplayCard::unplayable:
        return QStringLiteral("unplayable");
    case ReplayCard::player:
        break;
    }
    // Reached by the player case, and by a value outside the enum.
    return QStringLiteral("player");
}

} // namespace tolvex::replay
