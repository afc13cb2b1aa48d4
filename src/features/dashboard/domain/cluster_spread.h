#pragma once

#include "core/widgets/map/map_camera.h"

#include <QList>
#include <QPointF>

namespace tolvex::dashboard {

/// Markers of a cluster opened in place stand this far from its position, up to this many.
inline constexpr double kSpreadCircleRadius = 128;
inline constexpr int kSpreadCircleMax = 8;
/// A larger cluster opens on a spiral whose distances grow by this factor.
inline constexpr double kSpreadSpiralMultiplier = 2;

/// Whether zooming in can split a cluster of `points`: not when the camera, at `zoom`, is
/// already at the deepest zoom a cluster tap fits to (`fitZoom` not beyond it), nor when the
/// points lie so close that at the deepest clustered zoom `maxZoom` they are still all within
/// `radius` pixels of each other.
bool clusterSplitsByZoom(const QList<map::GeoPoint> &points, double zoom, double fitZoom, double maxZoom,
    double radius);

/// The pixel offsets of a cluster's `count` markers opened in place around its position, in
/// order: up to kSpreadCircleMax evenly on a circle from the top, more on a spiral outwards.
QList<QPointF> spreadOffsets(int count);

/// The convex hull of `points`, counter-clockwise on the map, taken in the projection so that
/// it is convex as drawn; fewer than three distinct points come back as they are, deduplicated.
QList<map::GeoPoint> convexHull(const QList<map::GeoPoint> &points);

} // namespace tolvex::dashboard
