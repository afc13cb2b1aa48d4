/*
 * Provides the player behind the editor's picture by waiting for the live player of the selected
 * channel and passing on the same shared pointer, so no second player is made here.
 */
#include "features/mosaic/editor/mosaic_video_player.h"

#include "core/state/container.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/live_player_controller.h"

namespace tolvex::mosaic {

namespace {

state::Task<std::shared_ptr<live::LivePlayer>> mosaicVideoPlayer(state::Ref &ref)
{
    const devices::DeviceSelectedState selection = ref.watch(devices::globalDeviceSelectedControllerProvider);
    // The optionals are tested, not their values, so channel 0 still counts as selected.
    if (!selection.imei || !selection.channelId)
        co_return nullptr;
    const auto playerSource = live::livePlayerControllerProvider({*selection.channelId, *selection.imei});
    auto playerWait = ref.future(playerSource);
    std::shared_ptr<live::LivePlayer> player = co_await playerWait;
    co_return player;
}

} // namespace

const state::AsyncProvider<std::shared_ptr<live::LivePlayer>> mosaicVideoPlayerControllerProvider(
    mosaicVideoPlayer, state::ProviderOptions{.name = QStringLiteral("mosaicVideoPlayerControllerProvider")});

} // namespace tolvex::mosaic
