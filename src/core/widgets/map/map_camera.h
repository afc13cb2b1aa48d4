#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::map {

/// Where the map looks: centre, zoom, and the rotation in degrees (the map's bearing negated,
/// so that a positive rotation turns the map counter-clockwise like a rotated picture).
struct MapCamera
{
    Q_GADGET
    /// Latitude of the centre in degrees.
    Q_PROPERTY(double latitude MEMBER latitude)
    /// Longitude of the centre in degrees.
    Q_PROPERTY(double longitude MEMBER longitude)
    /// Zoom level.
    Q_PROPERTY(double zoom MEMBER zoom)
    /// Rotation in degrees.
    Q_PROPERTY(double rotation MEMBER rotation)
    QML_VALUE_TYPE(mapCamera)

public:
    double latitude = 0;
    double longitude = 0;
    double zoom = 0;
    double rotation = 0;

    bool operator==(const MapCamera &) const = default;
};

/// A point given in degrees.
struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;

    bool operator==(const GeoPoint &) const = default;
};

/// The latitude limit of the Web Mercator projection: positions beyond it (the poles are valid
/// positions) are projected onto it rather than to infinity.
inline constexpr double kMercatorLatitudeLimit = 85.0511;

/// A cubic Bézier easing curve from (0, 0) to (1, 1) through two control points.
struct CubicEasing
{
    double x1 = 0.25;
    double y1 = 0.1;
    double x2 = 0.25;
    double y2 = 1.0;

    bool operator==(const CubicEasing &) const = default;
};

/// The standard ease curve of camera moves.
inline constexpr CubicEasing kStandardEase {0.25, 0.1, 0.25, 1.0};
/// The legacy easing curve of turn-backs: fast out, slow in.
inline constexpr CubicEasing kLegacyEase {0.4, 0.0, 0.2, 1.0};

} // namespace tolvex::map
