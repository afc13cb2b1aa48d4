#pragma once

#include <QString>

#include <optional>

namespace tolvex::devices {

/// The one current device and channel of every screen, when it was chosen and which device was
/// current before. All fields absent at first.
struct DeviceSelectedState
{
    std::optional<QString> imei;
    std::optional<qint64> channelId;
    /// Milliseconds since the Unix epoch of the last selection.
    std::optional<qint64> timestamp;
    /// The imei current just before the last selection.
    std::optional<QString> previousImei;

    /// "DeviceSelectedState(imei: A, channelId: 2, timestamp: 1700000000000, previousImei: null)".
    QString toString() const;

    bool operator==(const DeviceSelectedState &) const = default;
};

} // namespace tolvex::devices
