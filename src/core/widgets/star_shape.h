#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Shape of a rounded star inside a box.
struct StarGeometry
{
    /// Number of points; a fractional count draws a partial last point.
    double points = 5.0;
    /// Valley radius as a share of the point radius.
    double innerRadiusRatio = 0.4;
    /// Rounding of the points and valleys, 0 (sharp) to 1 (as round as the edges allow).
    double pointRounding = 0.0;
    double valleyRounding = 0.0;
    /// 0: the star fits the box's inscribed ellipse; 1: its points are pushed out to the box.
    double squash = 0.0;
    /// Turn of the whole star in degrees, clockwise; at 0 the first point looks up.
    double rotation = 0.0;

    /// The star's outline in the rectangle from the origin to size.
    QPainterPath path(const QSizeF &size) const;
};

/// A rounded star filled with one colour, painted into a texture of its own so that a moving
/// parent (a rotation, a fade) never repaints it.
class StarShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double points READ points WRITE setPoints NOTIFY shapeChanged)
    Q_PROPERTY(double innerRadiusRatio READ innerRadiusRatio WRITE setInnerRadiusRatio NOTIFY shapeChanged)
    Q_PROPERTY(double pointRounding READ pointRounding WRITE setPointRounding NOTIFY shapeChanged)
    Q_PROPERTY(double valleyRounding READ valleyRounding WRITE setValleyRounding NOTIFY shapeChanged)
    Q_PROPERTY(double squash READ squash WRITE setSquash NOTIFY shapeChanged)
    Q_PROPERTY(double starRotation READ starRotation WRITE setStarRotation NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit StarShape(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    double points() const { return m_geometry.points; }
    void setPoints(double points);
    double innerRadiusRatio() const { return m_geometry.innerRadiusRatio; }
    void setInnerRadiusRatio(double ratio);
    double pointRounding() const { return m_geometry.pointRounding; }
    void setPointRounding(double rounding);
    double valleyRounding() const { return m_geometry.valleyRounding; }
    void setValleyRounding(double rounding);
    double squash() const { return m_geometry.squash; }
    void setSquash(double squash);
    double starRotation() const { return m_geometry.rotation; }
    void setStarRotation(double degrees);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void shapeChanged();
    void colorChanged();

private:
    void setParameter(double &field, double value);

    StarGeometry m_geometry;
    QColor m_color;
};

} // namespace tolvex
