#include "core/widgets/map/compass_painter.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace tolvex::map {

namespace {

/// The shadow's blur: its sigma in logical pixels.
constexpr double kShadowSigma = 4;
constexpr double kShadowMargin = 2 * kShadowSigma;

} // namespace

CompassPainter::CompassPainter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CompassPainter::setColor(QColor &member, const QColor &color)
{
    if (member == color)
        return;
    member = color;
    emit colorsChanged();
    update();
}

void CompassPainter::paint(QPainter *painter)
{
    const QPointF c(width() / 2, height() / 2);
    // The shadow's blur reaches beyond the face, so the face leaves it a margin of two sigmas.
    const double r = std::max(0.0, std::min(width(), height()) / 2 - kShadowMargin);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);

    // A blurred disc: the shadow's 45 % black fades out over about two sigmas beyond the face.
    const double spread = r + kShadowMargin;
    QRadialGradient shadow(c, spread);
    shadow.setColorAt(0, QColor(0, 0, 0, 0x73));
    shadow.setColorAt((r - kShadowSigma) / spread, QColor(0, 0, 0, 0x73));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter->setBrush(shadow);
    painter->drawEllipse(c, spread, spread);

    painter->setBrush(m_face);
    painter->drawEllipse(c, r, r);
    painter->setBrush(m_hub);
    painter->drawEllipse(c, 0.5 * r, 0.5 * r);

    const QPointF right(c.x() + 0.175 * r, c.y());
    const QPointF left(c.x() - 0.175 * r, c.y());
    const QPointF north[] = {{c.x(), c.y() - 0.65 * r}, right, left};
    const QPointF south[] = {{c.x(), c.y() + 0.65 * r}, right, left};
    painter->setBrush(m_north);
    painter->drawPolygon(north, 3);
    painter->setBrush(m_south);
    painter->drawPolygon(south, 3);
}

} // namespace tolvex::map
