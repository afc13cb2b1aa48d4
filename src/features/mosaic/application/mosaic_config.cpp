/*
 * Waits for the expand information of a device, then decodes its stored mosaic text in two stages:
 * Base64 to bytes, bytes to grids.
 */
#include "features/mosaic/application/mosaic_config.h"

#include "core/state/container.h"
#include "core/utils/format_exception.h"
#include "features/devices/application/device_records.h"

namespace tolvex::mosaic {

namespace {

state::Task<DeviceMosaicConfig> mosaicConfig(state::Ref &ref, QString imei)
{
    const auto expandSource = devices::deviceExpandInfoProvider(imei);
    auto expandWait = ref.future(expandSource);
    const std::optional<hub::ApiDeviceExpandConfigVo> expand = co_await expandWait;
    // Missing information, or a mosaic field that is not a string, gives a config without grids
    // rather than an error.
    if (!expand || !expand->channelMosaic.is_string())
        co_return DeviceMosaicConfig(imei, {});
    const QString text = QString::fromStdString(expand->channelMosaic.get<std::string>());
    if (text.isEmpty())
        co_return DeviceMosaicConfig(imei, {});
    const std::optional<QByteArray> bytes = DeviceMosaicConfig::decodeBase64(text);
    // Thrown so that damaged text is not taken for a device without mosaics.
    if (!bytes)
        throw FormatException("Invalid character in the stored mosaic text");
    co_return DeviceMosaicConfig::fromEncoded(imei, *bytes);
}

} // namespace

const state::Family<state::AsyncProvider<DeviceMosaicConfig>, QString> mosaicConfigProvider(
    mosaicConfig, state::ProviderOptions {.name = QStringLiteral("mosaicConfigProvider")});

} // namespace tolvex::mosaic
