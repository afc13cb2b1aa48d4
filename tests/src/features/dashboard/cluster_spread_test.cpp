/*
 * Checks the geometry used when a cluster on the map is opened: whether zooming in would separate
 * its points, where its markers go when it opens in place, and which corners outline it. The
 * functions are pure, so each test passes in points or a count and compares the numbers that come
 * back.
 */
#include "features/dashboard/domain/cluster_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tolvex;
using tolvex::map::GeoPoint;

namespace {

// The first zoom is the camera's present one, the second the one at which the points would fit the
// view.
struct SplitCase
{
    const char *name;
    QList<GeoPoint> points;
    double zoom;
    double fitZoom;
    bool splits;
};

TEST(ClusterSpreadTest, clusterSplitsByZoom_onlyWhenZoomingInSeparatesThePoints)
{
    // At zoom 16 one degree of longitude is 512 × 2^16 / 360 ≈ 93,207 px: 0.001° is 93 px.
    const SplitCase cases[] = {
        {"one spot", {{41, 29}, {41, 29}, {41, 29}}, 12, 16, false},
        {"closer than the radius at the deepest clustered zoom", {{41, 29}, {41, 29.0008}}, 12, 16, false},
        {"farther than the radius", {{41, 29}, {41, 29.001}}, 12, 16, true},
        {"camera already at the fit's zoom", {{41, 29}, {41, 29.01}}, 16, 16, false},
        {"a fit that would zoom out", {{41, 29}, {42, 30}}, 12, 11, false},
        {"far apart", {{41, 29}, {41.5, 29.5}}, 8, 10, true},
    };
    // The last arguments are the deepest clustered zoom and the radius in pixels. At 16, 0.0008°
    // is about 75 px, inside the 80, so those points stay together; 0.001° is 93 px and splits.
    for (const SplitCase &c : cases)
        EXPECT_EQ(dashboard::clusterSplitsByZoom(c.points, c.zoom, c.fitZoom, 16, 80), c.splits) << c.name;
}

TEST(ClusterSpreadTest, spreadOffsets_circleUpToEightThenSpiralOutwards)
{
    for (int count : {2, 3, 8}) {
        const QList<QPointF> offsets = dashboard::spreadOffsets(count);
        ASSERT_EQ(offsets.size(), count);
        EXPECT_NEAR(offsets[0].x(), 0, 1e-9) << "the first stands on top";
        // Screen y grows downwards, so -128 is above the centre.
        EXPECT_NEAR(offsets[0].y(), -128, 1e-9);
        for (qsizetype i = 0; i < count; ++i) {
            EXPECT_NEAR(std::hypot(offsets[i].x(), offsets[i].y()), 128, 1e-9);
            // The index wraps round, so the last marker is also compared with the first.
            const QPointF next = offsets[(i + 1) % count];
            // The chord between neighbours on a circle of radius 128: 256 for two markers, about
            // 98 for eight.
            EXPECT_NEAR(std::hypot(next.x() - offsets[i].x(), next.y() - offsets[i].y()),
                2 * 128 * std::sin(std::numbers::pi / count), 1e-9)
                << "evenly spaced, " << count;
        }
    }

    const QList<QPointF> spiral = dashboard::spreadOffsets(30);
    ASSERT_EQ(spiral.size(), 30);
    double previous = 0;
    for (qsizetype i = 0; i < spiral.size(); ++i) {
        const double distance = std::hypot(spiral[i].x(), spiral[i].y());
        EXPECT_GT(distance, previous) << "each further out, " << i;
        previous = distance;
        // Each pair is compared once, the new marker with those before it.
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_GT(std::hypot(spiral[i].x() - spiral[j].x(), spiral[i].y() - spiral[j].y()), 40)
                << "no two markers' heads overlap, " << i << " and " << j;
    }
    EXPECT_TRUE(dashboard::spreadOffsets(0).isEmpty());
}

TEST(ClusterSpreadTest, convexHull_cornersOnlyWithoutInnerOrRepeatedPoints)
{
    // Seven points, of which two lie inside and the first is repeated at the end, leave four
    // corners.
    const QList<GeoPoint> square {{41, 29}, {41.5, 29.5}, {41, 30}, {42, 30}, {42, 29}, {41, 29}, {41.2, 29.1}};
    const QList<GeoPoint> hull = dashboard::convexHull(square);
    ASSERT_EQ(hull.size(), 4);
    // Corners are looked up one by one with a tolerance, so the hull may start anywhere and run
    // either way.
    for (const GeoPoint corner : {GeoPoint {41, 29}, GeoPoint {41, 30}, GeoPoint {42, 30}, GeoPoint {42, 29}}) {
        EXPECT_TRUE(std::any_of(hull.cbegin(), hull.cend(), [&](const GeoPoint &p) {
            return std::abs(p.latitude - corner.latitude) < 1e-9 && std::abs(p.longitude - corner.longitude) < 1e-9;
        })) << corner.latitude << ", " << corner.longitude;
    }

    EXPECT_EQ(dashboard::convexHull({{41, 29}, {41, 29.5}, {41, 30}}).size(), 2) << "a line keeps its ends";
    EXPECT_EQ(dashboard::convexHull({{41, 29}, {41, 29}}).size(), 1);
    EXPECT_TRUE(dashboard::convexHull({}).isEmpty());
}

} // namespace
