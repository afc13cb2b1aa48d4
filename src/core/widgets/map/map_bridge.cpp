/*
 * Translates between command objects and a page that speaks JSON text. Outgoing commands are
 * serialised and emitted as a signal; an incoming report is checked for size, JSON syntax and type
 * name, then for the fields its type needs, and ends as one typed signal or one log line. No field
 * is emitted before all required fields of its message have passed. Nothing is kept between
 * messages, so each report is judged alone and this code demands no order of them.
 */
#include "core/widgets/map/map_bridge.h"

#include <QLoggingCategory>

#include <cmath>
#include <optional>

// Defined at global scope, since map_marker_set.cpp declares the same category there and logs
// through it.
Q_LOGGING_CATEGORY(lcMapBridge, "tolvex.map")

namespace tolvex::map {

namespace {

using Json = nlohmann::ordered_json;

/// Enough for a cluster of every marker's key; anything longer is not from the page's code.
constexpr qsizetype kMaxMessageSize = 4 * 1024 * 1024;
/// Texts from the page are cut to this length before they reach a log or a view.
constexpr qsizetype kMaxTextLength = 500;
// A marker tap's key and an error's source are cut to this length, while a longer cluster leaf
// drops its whole message.
constexpr qsizetype kMaxKeyLength = 64;

// Both bounds are inclusive. A missing field, a non-number and a value out of range all give
// nullopt, so callers need one test for them.
std::optional<double> number(const Json &message, const char *key, double low, double high)
{
    const auto found = message.find(key);
    if (found == message.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    // NaN fails both range comparisons, so it needs the separate finite test.
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Overlong text is cut, not refused. The limits for type and kind exceed the names they are
// compared with, so a cut text cannot turn into a known name.
std::optional<QString> text(const Json &message, const char *key, qsizetype maxLength)
{
    const auto found = message.find(key);
    if (found == message.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>()).left(maxLength);
}

std::optional<MapBridge::ErrorKind> errorKind(const QString &name)
{
    static const std::pair<const char *, MapBridge::ErrorKind> kinds[] = {
        {"style", MapBridge::ErrorKind::Style},
        {"webgl", MapBridge::ErrorKind::WebGl},
        {"contextLost", MapBridge::ErrorKind::ContextLost},
        {"script", MapBridge::ErrorKind::Script},
        {"source", MapBridge::ErrorKind::Source},
    };
    for (const auto &[key, kind] : kinds)
        if (name == QLatin1String(key))
            return kind;
    return std::nullopt;
}

} // namespace

MapBridge::MapBridge(QObject *parent)
    : QObject(parent)
{
}

// Invalid UTF-8 in a command's strings becomes the replacement character; the default handler
// would throw from dump. The parameter hides the signal of the same name, hence `this->`.
void MapBridge::send(const Json &command)
{
    emit this->command(QString::fromStdString(command.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

void MapBridge::report(const QString &message)
{
    const auto drop = [&message](const char *why) {
        qCWarning(lcMapBridge).noquote() << "MapBridge: dropped a page message," << why << ":"
                                         << message.left(kMaxTextLength);
    };
    // Tested before the text is converted and parsed, so an oversized message costs neither.
    if (message.size() > kMaxMessageSize)
        return drop("too long");
    // With exceptions off, bad JSON gives a discarded value, which is no object and so takes the
    // "not a report" path.
    const Json json = Json::parse(message.toStdString(), nullptr, false);
    const auto type = json.is_object() ? text(json, "type", 32) : std::nullopt;
    if (!type)
        return drop("not a report");

    if (*type == QLatin1String("ready"))
        return emit pageReady();
    if (*type == QLatin1String("loaded"))
        return emit styleLoaded();
    if (*type == QLatin1String("camera")) {
        const auto latitude = number(json, "lat", -90, 90);
        const auto longitude = number(json, "lon", -180, 180);
        const auto zoom = number(json, "zoom", 0, 24);
        const auto bearing = number(json, "bearing", -360, 360);
        const auto width = number(json, "width", 0, 100000);
        const auto height = number(json, "height", 0, 100000);
        // One bad field drops the whole camera, so a receiver never combines new values with
        // defaults.
        if (!latitude || !longitude || !zoom || !bearing || !width || !height)
            return drop("bad camera");
        // Rotation is the bearing's opposite; 0.0 - 0.0 keeps a north-up map at +0.
        return emit cameraReported(MapCamera {*latitude, *longitude, *zoom, 0.0 - *bearing}, *width, *height);
    }
    if (*type == QLatin1String("tap")) {
        const auto kind = text(json, "kind", 16);
        const auto latitude = number(json, "lat", -90, 90);
        const auto longitude = number(json, "lon", -180, 180);
        if (!kind || !latitude || !longitude)
            return drop("bad tap");
        if (*kind == QLatin1String("map"))
            return emit mapTapped(*latitude, *longitude);
        if (*kind == QLatin1String("marker")) {
            const auto key = text(json, "key", kMaxKeyLength);
            if (!key || key->isEmpty())
                return drop("marker tap without key");
            return emit markerTapped(*key);
        }
        // An empty `leaves` array passes and is emitted as an empty list.
        if (*kind == QLatin1String("cluster")) {
            const auto leaves = json.find("leaves");
            if (leaves == json.end() || !leaves->is_array())
                return drop("cluster tap without leaves");
            QStringList keys;
            keys.reserve(qsizetype(leaves->size()));
            for (const Json &leaf : *leaves) {
                // The length counts UTF-8 bytes, as stored in the JSON string, and is tested
                // before conversion. One bad leaf drops the tap, so the list is never silently
                // short.
                if (!leaf.is_string() || leaf.get_ref<const std::string &>().size() > size_t(kMaxKeyLength))
                    return drop("bad cluster leaf");
                keys.append(QString::fromStdString(leaf.get<std::string>()));
            }
            return emit clusterTapped(keys, *latitude, *longitude);
        }
        return drop("unknown tap");
    }
    if (*type == QLatin1String("error")) {
        // A missing kind becomes an empty name, which matches no table entry and is dropped like
        // an unknown one.
        const auto kind = errorKind(text(json, "kind", 16).value_or(QString()));
        const auto fatal = json.find("fatal");
        if (!kind || fatal == json.end() || !fatal->is_boolean())
            return drop("bad error");
        // Message and source are optional and arrive empty when missing or not text; kind and
        // fatal are required.
        return emit errorReported(*kind, text(json, "message", kMaxTextLength).value_or(QString()),
            fatal->get<bool>(), text(json, "source", kMaxKeyLength).value_or(QString()));
    }
    drop("unknown type");
}

} // namespace tolvex::map
