#pragma once

#include "core/widgets/map/map_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::map {

/// MapLibre's tiles are 512 logical pixels: the world is 512 × 2^zoom pixels wide.
inline constexpr double kTileSize = 512;

/// Mercator latitude clamp: ±90 are valid positions, but the projection ends at ±85.0511.
inline double clampLatitude(double latitude)
{
    return std::clamp(latitude, -kMercatorLatitudeLimit, kMercatorLatitudeLimit);
}

/// A longitude's place across the world, 0 at −180 to 1 at 180.
inline double mercatorX(double longitude)
{
    return (longitude + 180.0) / 360.0;
}

/// A latitude's place down the world, 0 at the north edge to 1 at the south edge.
inline double mercatorY(double latitude)
{
    const double radians = clampLatitude(latitude) * std::numbers::pi / 180.0;
    return (1.0 - std::log(std::tan(std::numbers::pi / 4 + radians / 2)) / std::numbers::pi) / 2.0;
}

inline double longitudeOfMercatorX(double x)
{
    return x * 360.0 - 180.0;
}

inline double latitudeOfMercatorY(double y)
{
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
}

} // namespace tolvex::map
