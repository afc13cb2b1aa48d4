/*
 * Keeps the selected channel ids of each device, in the order they were added, and derives from
 * them one device's list and the yes or no for one channel. Both changes edit a copy of the
 * selection and publish it with setState().
 */
#include "features/live/application/live_channel_selection.h"

#include "core/state/container.h"

namespace tolvex::live {

namespace {

QList<qint64> channelsOf(const LiveChannelSelection &selection, const QString &imei)
{
    const QList<qint64> *channels = selection.find(imei);
    return channels ? *channels : QList<qint64>();
}

} // namespace

void DeviceChannelSelectedController::add(const QString &imei, const devices::DeviceChannel &channel)
{
    QList<qint64> channels = channelsOf(state(), imei);
    // Selecting a channel twice leaves the state as it is and publishes nothing.
    if (channels.contains(channel.id))
        return;
    channels.append(channel.id);
    LiveChannelSelection next = state();
    next.insertOrAssign(imei, std::move(channels));
    setState(std::move(next));
}

void DeviceChannelSelectedController::remove(const QString &imei, const devices::DeviceChannel &channel)
{
    QList<qint64> channels = channelsOf(state(), imei);
    channels.removeAll(channel.id);
    LiveChannelSelection next = state();
    // A device leaves the selection with its last channel, so none stays behind with an empty
    // list: from 1 and 2, removing 2 leaves 1, and removing 1 drops the device.
    if (channels.isEmpty())
        next.remove(imei);
    else
        next.insertOrAssign(imei, std::move(channels));
    setState(std::move(next));
}

const state::Family<state::Provider<QList<qint64>>, QString> deviceChannelSelectedProvider(
    [](state::Ref &ref, QString imei) { return channelsOf(ref.watch(deviceChannelSelectedControllerProvider), imei); });

const state::Family<state::Provider<bool>, devices::LiveKey> isDeviceChannelSelectedProvider(
    [](state::Ref &ref, devices::LiveKey key) { return ref.watch(deviceChannelSelectedProvider(key.imei)).contains(key.channelId); });

} // namespace tolvex::live
