#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace tolvex::map {

/// A vector map style document ready for the map page: its "{key}" placeholders filled in, its
/// sources' attribution texts removed (the map credits its data with a fixed text), and the
/// centre and zoom it proposes.
struct MapStyle
{
    nlohmann::ordered_json document;
    /// The style's centre, latitude and longitude, when it gives one.
    std::optional<double> centerLatitude;
    std::optional<double> centerLongitude;
    std::optional<double> zoom;

    bool operator==(const MapStyle &) const = default;

    /// Reads a style document. `apiKey` replaces every "{key}" in the sources' `url` and `tiles`
    /// addresses and in the sprite addresses, URL-encoded. A `zoom` below 2 drops both centre and
    /// zoom. Gives nothing, with the reason in `error`, for a document that is not a JSON object
    /// with `sources`.
    static std::optional<MapStyle> parse(const QByteArray &text, const QString &apiKey, QString *error);

    /// The style address with its "{key}" placeholder filled in the same way.
    static QString withKey(QString address, const QString &apiKey);
};

} // namespace tolvex::map
