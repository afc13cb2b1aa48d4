/*
 * Converts device channels between JSON and DeviceChannel, and builds their text, hash and label.
 * A channel-name text goes through channelsFromText, which hands each list entry to fromJson; both
 * report bad input through fail(), so callers meet a single exception type.
 */
#include "features/devices/domain/device_channel.h"

#include "tolvex/hub/record_conversion_exception.h"

#include <cmath>

namespace tolvex::devices {

namespace {

using Json = nlohmann::ordered_json;
constexpr const char *kTypeName = "DeviceChannel";

// Never returns, which lets the callers use the checked value straight after their guard.
[[noreturn]] void fail(const Json &json, std::optional<std::string> key, std::string message)
{
    throw hub::RecordConversionException(json, std::move(key), kTypeName, std::move(message));
}

const Json &field(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end())
        fail(json, key, std::string("missing key \"") + key + '"');
    return *it;
}

} // namespace

DeviceChannel DeviceChannel::fromJson(const Json &json)
{
    if (!json.is_object())
        fail(json, std::nullopt, "not a JSON object");
    const Json &id = field(json, "id");
    const Json &name = field(json, "name");
    // The finite check comes before the cast further down, since converting an infinity or NaN to
    // qint64 is undefined.
    if (!id.is_number() || !std::isfinite(id.get<double>()))
        fail(json, "id", "not a number");
    if (!name.is_string())
        fail(json, "name", "not a string");
    // 2.0 is channel 2: the integer part of whatever number the service wrote.
    const qint64 number = id.is_number_integer() ? id.get<qint64>() : qint64(std::trunc(id.get<double>()));
    return DeviceChannel{number, QString::fromStdString(name.get<std::string>())};
}

Json DeviceChannel::toJson() const
{
    return Json{{"id", id}, {"name", name.toStdString()}};
}

QString DeviceChannel::toString() const
{
    return QStringLiteral("DeviceChannel(id: %1, name: %2)").arg(id).arg(name);
}

std::size_t qHash(const DeviceChannel &channel, std::size_t seed)
{
    // The type name is mixed in, so the hash differs from a plain one over the same id and name.
    return qHashMulti(seed, QByteArrayView(kTypeName), channel.id, channel.name);
}

QList<DeviceChannel> channelsFromText(const QString &text)
{
    // With exceptions switched off, a syntax error yields a discarded value instead of a
    // parse_error, and the array check below catches it too.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    // A discarded value holds nothing of the input, so the raw text is wrapped as a JSON string
    // for the exception to carry.
    if (!json.is_array())
        fail(json.is_discarded() ? Json(text.toStdString()) : json, std::nullopt, "not a JSON list of channels");
    QList<DeviceChannel> channels;
    channels.reserve(qsizetype(json.size()));
    // One bad entry throws out of the loop, so no partial list is ever returned.
    for (const Json &entry : json)
        channels.append(DeviceChannel::fromJson(entry));
    return channels;
}

QString displayChannelName(qint64 channelId)
{
    return QStringLiteral("CH") + QString::number(channelId);
}

} // namespace tolvex::devices
