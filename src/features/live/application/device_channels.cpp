/*
 * Works out a device's channels from its stored names or, failing that, its camera count, and
 * derives the channel count and the lookup by number from that one list. A separate controller
 * keeps which devices are expanded in the tree.
 */
#include "features/live/application/device_channels.h"

#include "core/state/container.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"

namespace tolvex::live {

namespace {

state::Task<QList<DeviceChannel>> deviceChannelInfo(state::Ref &ref, QString imei)
{
    // Providers and requests are named: a temporary that lives across an await is destroyed
    // twice by GCC 12.
    const auto expandSource = devices::deviceExpandInfoProvider(imei);
    auto expandSourceWait = ref.future(expandSource);
    const auto expand = co_await expandSourceWait;
    // Stored names win even when they list no channel; the camera count is used only when there
    // are none stored.
    if (expand && expand->channelName)
        co_return devices::channelsFromText(*expand->channelName);
    // Watched only on this path, so a change of customer does not concern devices with stored
    // names.
    const QString customerId = ref.watch(customers::selectedCustomerProvider).customerId;
    const auto deviceSource = devices::deviceInfoByImeiProvider({customerId, imei});
    auto deviceSourceWait = ref.future(deviceSource);
    const hub::ApiDeviceInfoVo device = co_await deviceSourceWait;
    QList<DeviceChannel> channels;
    // Channel numbers start at 1: a count of 3 gives 1, 2 and 3, while a missing, zero or negative
    // count gives an empty list.
    for (qint64 id = 1; id <= device.camCount.value_or(0); ++id)
        channels.append(DeviceChannel{id, devices::displayChannelName(id)});
    co_return channels;
}

state::Task<std::optional<DeviceChannel>> deviceChannelById(state::Ref &ref, LiveKey key)
{
    const auto source = deviceChannelInfoProvider(key.imei);
    auto sourceWait = ref.future(source);
    const QList<DeviceChannel> channels = co_await sourceWait;
    for (const DeviceChannel &channel : channels) {
        if (channel.id == key.channelId)
            co_return channel;
    }
    co_return std::nullopt;
}

} // namespace

const state::Family<state::AsyncProvider<QList<DeviceChannel>>, QString> deviceChannelInfoProvider(deviceChannelInfo);

const state::Family<state::Provider<qsizetype>, QString> deviceChannelCountProvider([](state::Ref &ref, QString imei) {
    const auto channels = ref.watch(deviceChannelInfoProvider(imei));
    return channels.hasValue() ? channels.value().size() : qsizetype(0);
});

const state::Family<state::AsyncProvider<std::optional<DeviceChannel>>, LiveKey> deviceChannelByIdProvider(
    deviceChannelById);

void DeviceChannelExpandedController::add(const QString &imei)
{
    setState(state() + QStringList{imei});
}

void DeviceChannelExpandedController::remove(const QString &imei)
{
    // Works on a copy, so that the change reaches watchers through setState().
    QStringList next = state();
    next.removeAll(imei);
    setState(std::move(next));
}

} // namespace tolvex::live
