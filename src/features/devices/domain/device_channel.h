#pragma once

#include <nlohmann/json.hpp>

#include <QHash>
#include <QList>
#include <QString>

namespace tolvex::devices {

/// One camera channel of a device: its number as the device counts it and its display name.
struct DeviceChannel
{
    qint64 id = 0;
    QString name;

    /// From {"id": any number (its integer part), "name": text}; a missing or mistyped key
    /// raises hub::RecordConversionException naming DeviceChannel and the key.
    static DeviceChannel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    /// "DeviceChannel(id: 1, name: Front)".
    QString toString() const;

    bool operator==(const DeviceChannel &) const = default;
};

std::size_t qHash(const DeviceChannel &channel, std::size_t seed = 0);

/// The channels of a channel-name text: a JSON list of channel objects, in its order. Raises
/// hub::RecordConversionException for a text that is not such a list.
QList<DeviceChannel> channelsFromText(const QString &text);

/// The label of a channel number in lists and file names: "CH" and the number (CH3).
QString displayChannelName(qint64 channelId);

} // namespace tolvex::devices
