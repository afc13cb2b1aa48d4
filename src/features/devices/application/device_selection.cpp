/*
 * Turns a device and channel choice into the shared selection state and derives yes/no answers
 * from it per device or per channel. The two families watch the whole state, so they are evaluated
 * again at each selection.
 */
#include "features/devices/application/device_selection.h"

#include "core/state/container.h"
#include "features/devices/application/wall_clock.h"

namespace tolvex::devices {

void GlobalDeviceSelectedController::select(std::optional<qint64> channelId, std::optional<QString> imei)
{
    const qint64 now = ref().read(wallClockProvider)->epochMilliseconds();
    // previousImei is read before setState runs, so it still holds the outgoing device; selecting
    // another channel of the same device makes it equal to imei.
    setState(DeviceSelectedState{
        .imei = std::move(imei), .channelId = channelId, .timestamp = now, .previousImei = state().imei});
}

const state::Family<state::Provider<bool>, QString> isGlobalDeviceSelectedProvider([](state::Ref &ref, QString imei) {
    return ref.watch(globalDeviceSelectedControllerProvider).imei == imei;
});

const state::Family<state::Provider<bool>, LiveKey> isGlobalChannelSelectedProvider([](state::Ref &ref, LiveKey key) {
    const DeviceSelectedState &selection = ref.watch(globalDeviceSelectedControllerProvider);
    return selection.imei == key.imei && selection.channelId == key.channelId;
});

} // namespace tolvex::devices
