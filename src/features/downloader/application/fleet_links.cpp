/*
 * Gives a channel its display label and fetches a device's stored mosaic as text, for code outside
 * any state computation. The fetch keeps a failure, which is thrown, apart from a device without a
 * mosaic, which gives nullopt.
 */
#include "features/downloader/application/fleet_links.h"

#include "features/devices/application/device_records.h"
#include "features/devices/domain/device_channel.h"
#include "features/downloader/application/settled_value.h"

namespace tolvex::downloader {

QString channelLabel(qint64 channelId)
{
    return devices::displayChannelName(channelId);
}

state::Task<std::optional<QString>> storedChannelMosaic(state::Container &container, QString deviceId)
{
    const auto expand = co_await SettledValue(container, devices::deviceExpandInfoProvider(deviceId));
    if (expand.isError())
        std::rethrow_exception(expand.error());
    const std::optional<hub::ApiDeviceExpandConfigVo> &info = expand.value();
    // A value that is not a string counts as no mosaic, as an empty text does.
    if (!info || !info->channelMosaic.is_string())
        co_return std::nullopt;
    const QString text = QString::fromStdString(info->channelMosaic.get<std::string>());
    if (text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

} // namespace tolvex::downloader
