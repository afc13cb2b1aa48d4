/*
 * Checks the outline computed for a star in a 100 by 100 box: where its points reach, how squash
 * and rounding change it, and that it closes. The tests look at bounds and at points inside or
 * outside rather than at exact path elements.
 */
#include "core/widgets/star_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex {
namespace {

// Inner corners lie at half the outer radius; rounding and rotation are left at their defaults for
// a test to set.
StarGeometry sharpStar(double points, double squash = 0.0)
{
    StarGeometry geometry;
    geometry.points = points;
    geometry.innerRadiusRatio = 0.5;
    geometry.squash = squash;
    return geometry;
}

TEST(StarGeometry, path_sharpStar_hasItsPointsOnTheOutline)
{
    const QPainterPath path = sharpStar(5).path(QSizeF(100, 100));
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.top(), 0.0, 0.01) << "the first point looks up";
    EXPECT_TRUE(path.contains(QPointF(50, 50)));
    EXPECT_FALSE(path.contains(QPointF(2, 2)));
    EXPECT_LE(bounds.right(), 100.01);
}

TEST(StarGeometry, path_fullSquash_reachesTheBoxCorners)
{
    const QPainterPath round = sharpStar(4).path(QSizeF(100, 100));
    StarGeometry squashed = sharpStar(4, 1.0);
    // Turns the four points towards the box corners. On a circle of radius 50 they would end near
    // (14.6, 14.6), so holding (6, 6) shows that the squash pushed them outwards.
    squashed.rotation = 45;
    const QPainterPath boxed = squashed.path(QSizeF(100, 100));
    EXPECT_NEAR(boxed.boundingRect().left(), 0.0, 0.01);
    EXPECT_NEAR(boxed.boundingRect().top(), 0.0, 0.01);
    EXPECT_TRUE(boxed.contains(QPointF(6, 6)));
    EXPECT_FALSE(round.contains(QPointF(6, 6)));
}

TEST(StarGeometry, path_rounding_staysInsideTheSharpStar)
{
    StarGeometry rounded = sharpStar(6);
    rounded.pointRounding = 0.5;
    rounded.valleyRounding = 0.1;
    const QRectF sharp = sharpStar(6).path(QSizeF(100, 100)).boundingRect();
    const QRectF soft = rounded.path(QSizeF(100, 100)).boundingRect();
    // Rounding cuts the tip that touches the top edge, so the bounds must start lower.
    EXPECT_GT(soft.top(), sharp.top());
    EXPECT_TRUE(sharp.contains(soft));
}

TEST(StarGeometry, path_fractionalPoints_closesTheOutline)
{
    const QPainterPath path = sharpStar(3.5).path(QSizeF(100, 100));
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.contains(QPointF(50, 50)));
    // Half a point leaves no whole number of turns between tips, so the end must be brought back
    // to the start; either the last element or the current position may show it.
    EXPECT_TRUE(path.elementAt(0) == path.elementAt(path.elementCount() - 1)
                || path.currentPosition() == QPointF(path.elementAt(0)));
}

} // namespace
} // namespace tolvex
