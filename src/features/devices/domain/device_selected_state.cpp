/*
 * Renders the selection state as one line of text, with absent fields written as null.
 */
#include "features/devices/domain/device_selected_state.h"

namespace tolvex::devices {

namespace {

QString orNull(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

QString orNull(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QStringLiteral("null");
}

} // namespace

QString DeviceSelectedState::toString() const
{
    // The four-argument arg() replaces all markers in one pass, so a "%2" inside an IMEI stays as
    // it is.
    return QStringLiteral("DeviceSelectedState(imei: %1, channelId: %2, timestamp: %3, previousImei: %4)")
        .arg(orNull(imei), orNull(channelId), orNull(timestamp), orNull(previousImei));
}

} // namespace tolvex::devices
