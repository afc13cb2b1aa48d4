/*
 * Builds a star outline from a few numeric parameters and paints it in one colour. path() places
 * alternating points and valleys around a unit circle, squashes and scales them to the item, then
 * rounds every corner. The outline is computed anew on each paint, so the setters only store a
 * value and signal, and the signals schedule the repaint.
 */
#include "core/widgets/star_shape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tolvex {
namespace {

struct Corner
{
    QPointF point;
    double rounding;
};

QPointF lerp(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

/// A unit-circle point moved towards the unit square by squash (0: on the circle, 1: on the
/// square's edge in the same direction).
QPointF squashed(const QPointF &p, double squash)
{
    const double extent = std::max(std::abs(p.x()), std::abs(p.y()));
    const double length = std::hypot(p.x(), p.y());
    // An inner radius ratio of 0 puts valleys at the centre, where the division below would fail.
    if (extent <= 0.0 || length <= 0.0)
        return p;
    // At 45 degrees, (0.71, 0.71) has extent 0.71 and length 1, so it moves out to (1, 1); a point
    // on an axis stays put.
    const QPointF onSquare = p * (length / extent);
    return lerp(p, onSquare, squash);
}

} // namespace

QPainterPath StarGeometry::path(const QSizeF &size) const
{
    QPainterPath outline;
    if (points <= 0.0 || size.isEmpty())
        return outline;
    const double step = 2.0 * std::numbers::pi / std::max(points, 2.0);
    // Y grows downwards, so starting at -90 degrees puts the first point at the top when rotation
    // is 0.
    const double start = -std::numbers::pi / 2.0 + rotation * std::numbers::pi / 180.0;
    // A fractional count adds a partial point, while the tolerance keeps rounding noise just above
    // 5 from making a sixth.
    const int whole = int(std::ceil(points - 1e-9));

    // Points and valleys alternate; the valley after a partial last point lies halfway back to
    // the first point.
    const double end = start + 2.0 * std::numbers::pi;
    std::vector<Corner> corners;
    for (int i = 0; i < whole; ++i) {
        const double pointAngle = start + i * step;
        // With 4.5 points the step is 80 degrees: the fifth point stands at 320, and its valley at
        // 340 instead of 360, where it would share the first point's direction.
        const double valleyAngle = std::min(pointAngle + step / 2.0, (pointAngle + end) / 2.0);
        corners.push_back({{std::cos(pointAngle), std::sin(pointAngle)}, pointRounding});
        corners.push_back({QPointF(std::cos(valleyAngle), std::sin(valleyAngle)) * innerRadiusRatio,
                           valleyRounding});
    }

    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const QPointF scale(size.width() / 2.0, size.height() / 2.0);
    for (Corner &corner : corners) {
        const QPointF p = squashed(corner.point, squash);
        corner.point = centre + QPointF(p.x() * scale.x(), p.y() * scale.y());
    }

    // Each corner is cut back along both edges by its rounding share of half the edge and
    // joined by a quadratic curve through the corner.
    const auto n = corners.size();
    auto cut = [&](std::size_t i, std::size_t towards) {
        // Halving limits each cut to the middle of its edge, so neighbouring curves with full
        // rounding meet there without overlapping.
        const double share = std::clamp(corners[i].rounding, 0.0, 1.0) / 2.0;
        return lerp(corners[i].point, corners[towards].point, share);
    };
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from wrapping below zero at corner 0.
        const std::size_t previous = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        const QPointF in = cut(i, previous);
        const QPointF out = cut(i, next);
        if (i == 0)
            outline.moveTo(in);
        else
            outline.lineTo(in);
        // The corner is the control point: the curve bends towards it, and with rounding 0 both
        // cuts fall on it and leave it sharp.
        outline.quadTo(corners[i].point, out);
    }
    outline.closeSubpath();
    return outline;
}

StarShape::StarShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &StarShape::shapeChanged, this, [this] { update(); });
    connect(this, &StarShape::colorChanged, this, [this] { update(); });
}

void StarShape::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(m_geometry.path(size()), m_color);
}

void StarShape::setParameter(double &field, double value)
{
    if (qFuzzyCompare(field, value))
        return;
    field = value;
    emit shapeChanged();
}

void StarShape::setPoints(double points) { setParameter(m_geometry.points, points); }
void StarShape::setInnerRadiusRatio(double ratio) { setParameter(m_geometry.innerRadiusRatio, ratio); }
void StarShape::setPointRounding(double rounding) { setParameter(m_geometry.pointRounding, rounding); }
void StarShape::setValleyRounding(double rounding) { setParameter(m_geometry.valleyRounding, rounding); }
void StarShape::setSquash(double squash) { setParameter(m_geometry.squash, squash); }
void StarShape::setStarRotation(double degrees) { setParameter(m_geometry.rotation, degrees); }

void StarShape::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
}

} // namespace tolvex
