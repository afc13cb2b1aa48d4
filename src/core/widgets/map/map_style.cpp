/*
 * Turns the text of a map style into a document the page can use, together with the camera it
 * proposes. Parsing checks the overall shape first, then edits source and sprite addresses in
 * place, and reads centre and zoom last. Entries of an unexpected type are passed over, so only a
 * missing or malformed top level makes the parse fail.
 */
#include "core/widgets/map/map_style.h"

#include <QUrl>

#include <cmath>

namespace tolvex::map {

namespace {

using Json = nlohmann::ordered_json;

void fillKey(Json &address, const QString &apiKey)
{
    if (address.is_string())
        address = MapStyle::withKey(QString::fromStdString(address.get<std::string>()), apiKey).toStdString();
}

void fillKeys(Json &addresses, const QString &apiKey)
{
    if (!addresses.is_array())
        return fillKey(addresses, apiKey);
    for (Json &address : addresses)
        fillKey(address, apiKey);
}

bool isFiniteNumber(const Json &value)
{
    return value.is_number() && std::isfinite(value.get<double>());
}

} // namespace

QString MapStyle::withKey(QString address, const QString &apiKey)
{
    // Encoding keeps reserved characters from changing the address: the key "a+b" goes in as
    // "a%2Bb".
    return address.replace(QLatin1String("{key}"), QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
}

std::optional<MapStyle> MapStyle::parse(const QByteArray &text, const QString &apiKey, QString *error)
{
    // With exceptions turned off, broken JSON gives a discarded value, which is no object and so
    // takes the same error path below.
    Json document = Json::parse(text.toStdString(), nullptr, false);
    const auto sources = document.is_object() ? document.find("sources") : document.end();
    if (!document.is_object() || sources == document.end() || !sources->is_object()) {
        if (error)
            *error = QStringLiteral("invalid map style: not an object with sources");
        return std::nullopt;
    }
    for (auto &[name, source] : sources->items()) {
        if (!source.is_object())
            continue;
        source.erase("attribution");
        if (source.contains("url"))
            fillKey(source["url"], apiKey);
        if (source.contains("tiles"))
            fillKeys(source["tiles"], apiKey);
    }
    if (auto sprite = document.find("sprite"); sprite != document.end()) {
        if (sprite->is_array()) {
            for (Json &entry : *sprite)
                if (entry.is_object() && entry.contains("url"))
                    fillKey(entry["url"], apiKey);
        } else {
            fillKey(*sprite, apiKey);
        }
    }

    MapStyle style;
    const auto center = document.find("center");
    // The order is longitude, then latitude. Both must be finite numbers, or neither is set.
    if (center != document.end() && center->is_array() && center->size() >= 2 && isFiniteNumber((*center)[0])
        && isFiniteNumber((*center)[1])) {
        style.centerLongitude = (*center)[0].get<double>();
        style.centerLatitude = (*center)[1].get<double>();
    }
    if (const auto zoom = document.find("zoom"); zoom != document.end() && isFiniteNumber(*zoom))
        style.zoom = zoom->get<double>();
    // A zoom of 1.5 clears all three values, while exactly 2 keeps them; a style without a zoom
    // keeps its centre.
    if (style.zoom && *style.zoom < 2) {
        style.zoom.reset();
        style.centerLatitude.reset();
        style.centerLongitude.reset();
    }
    style.document = std::move(document);
    return style;
}

} // namespace tolvex::map
