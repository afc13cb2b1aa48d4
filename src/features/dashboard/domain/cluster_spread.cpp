/*
 * Works out how a tapped cluster behaves on the map: whether zooming would separate its points,
 * where markers go when it opens in place, and which outline surrounds it. The two functions that
 * take points measure them in the Mercator projection rather than in degrees, so distances and
 * convexity match what is drawn. The spread offsets are plain screen pixels and need no
 * projection. The functions keep no state and can be called in any order.
 */
#include "features/dashboard/domain/cluster_spread.h"

#include "core/widgets/map/map_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::dashboard {

namespace {

/// Along the spiral, neighbours stand this far apart and the first this far out, times the
/// multiplier; each turn moves this much further out.
constexpr double kSpiralFootSeparation = 28;
constexpr double kSpiralStart = 11;
constexpr double kSpiralGrowth = 5;

QPointF projected(const map::GeoPoint &point)
{
    return {map::mercatorX(point.longitude), map::mercatorY(point.latitude)};
}

// Twice the signed area of the triangle o, a, b; zero means the three lie on one line.
double cross(const QPointF &o, const QPointF &a, const QPointF &b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

} // namespace

bool clusterSplitsByZoom(const QList<map::GeoPoint> &points, double zoom, double fitZoom, double maxZoom,
    double radius)
{
    // The small tolerance keeps rounding noise from counting as a deeper zoom: a fit to 16 from a
    // camera at 16 is no split.
    if (points.size() < 2 || fitZoom <= zoom + 1e-9)
        return false;
    // The bounds start inverted at the ends of the unit square, so the first point replaces both
    // sides.
    double west = 1, east = 0, north = 1, south = 0;
    for (const map::GeoPoint &point : points) {
        const QPointF p = projected(point);
        west = std::min(west, p.x());
        east = std::max(east, p.x());
        north = std::min(north, p.y());
        south = std::max(south, p.y());
    }
    // The box diagonal in pixels at maxZoom is at least as long as the distance between any two
    // points, so false here means that every pair lies closer than the radius.
    const double scale = map::kTileSize * std::exp2(maxZoom);
    return std::hypot((east - west) * scale, (south - north) * scale) >= radius;
}

QList<QPointF> spreadOffsets(int count)
{
    QList<QPointF> offsets;
    if (count <= 0)
        return offsets;
    offsets.reserve(count);
    if (count <= kSpreadCircleMax) {
        for (int i = 0; i < count; ++i) {
            // Screen y grows downwards, so -pi/2 is the top and the order runs clockwise: 4
            // markers land at (0,-128), (128,0), (0,128) and (-128,0).
            const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / count;
            offsets.append({kSpreadCircleRadius * std::cos(angle), kSpreadCircleRadius * std::sin(angle)});
        }
        return offsets;
    }
    double length = kSpreadSpiralMultiplier * kSpiralStart;
    double angle = 0;
    for (int i = 0; i < count; ++i) {
        // Dividing the spacing by the radius turns it into an angle, so steps narrow as the spiral
        // widens. The first step is 56 / 22, about 2.55 radians. Advancing the angle first also
        // keeps the division by it below away from zero.
        angle += kSpreadSpiralMultiplier * kSpiralFootSeparation / length + i * 0.0005;
        offsets.append({length * std::cos(angle), length * std::sin(angle)});
        length += 2 * std::numbers::pi * kSpreadSpiralMultiplier * kSpiralGrowth / angle;
    }
    return offsets;
}

QList<map::GeoPoint> convexHull(const QList<map::GeoPoint> &points)
{
    QList<QPointF> sorted;
    sorted.reserve(points.size());
    for (const map::GeoPoint &point : points)
        sorted.append(projected(point));
    std::sort(sorted.begin(), sorted.end(),
        [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    // Removing duplicates needs equal points side by side, which the sort ensures; QPointF
    // compares fuzzily, so nearly equal neighbours merge too.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    // Andrew's monotone chain; in projected coordinates y grows southwards, so the chain that
    // turns clockwise there is counter-clockwise on the map.
    QList<QPointF> hull;
    if (sorted.size() < 3) {
        hull = sorted;
    } else {
        // The first pass walks the points left to right, the second right to left; base stops the
        // second from removing points of the first chain.
        for (int pass = 0; pass < 2; ++pass) {
            const qsizetype base = hull.size();
            for (qsizetype n = 0; n < sorted.size(); ++n) {
                const QPointF &p = pass == 0 ? sorted[n] : sorted[sorted.size() - 1 - n];
                // Popping on zero as well drops points in the middle of a straight edge: of (0,0),
                // (1,0), (2,0) the middle one goes.
                while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), p) >= 0)
                    hull.removeLast();
                hull.append(p);
            }
            // The last point of each chain is the first of the other, so it is dropped here to
            // appear once.
            hull.removeLast();
        }
    }
    QList<map::GeoPoint> result;
    result.reserve(hull.size());
    for (const QPointF &p : hull)
        result.append({map::latitudeOfMercatorY(p.y()), map::longitudeOfMercatorX(p.x())});
    return result;
}

} // namespace tolvex::dashboard
