#include "core/widgets/mesh_gradient.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex {

namespace {

struct Point
{
    double x;
    double y;
};

Point drift(Point centre, double phase, double t)
{
    return {centre.x + 0.3 * std::sin(t + phase), centre.y + 0.3 * std::cos(0.8 * t + 1.7 * phase)};
}

} // namespace

QImage MeshGradient::picture(QSize samples, QSizeF boxSize, double time) const
{
    QImage image(samples, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    const double t = time * speed * 2 * std::numbers::pi / 60;
    const std::array<Point, 4> points {drift({0.15, 0.2}, 0.0, t), drift({0.85, 0.25}, 1.6, t),
        drift({0.2, 0.85}, 3.1, t), drift({0.8, 0.8}, 4.7, t)};
    const double power = 1 / std::max(softness, 0.05);
    const double waveX = amplitude / std::max(boxSize.width(), 1.0);
    const double waveY = amplitude / std::max(boxSize.height(), 1.0);
    std::array<std::array<double, 4>, 4> premultiplied {};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const QColor &c = colors[i];
        premultiplied[i]
            = {c.redF() * c.alphaF(), c.greenF() * c.alphaF(), c.blueF() * c.alphaF(), c.alphaF()};
    }
    for (int y = 0; y < samples.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double v = (y + 0.5) / samples.height();
        for (int x = 0; x < samples.width(); ++x) {
            const double u = (x + 0.5) / samples.width();
            const Point uv {u + std::sin(frequency * v * std::numbers::pi + t) * waveX,
                v + std::sin(frequency * u * std::numbers::pi + t) * waveY};
            std::array<double, 4> sum {};
            double weights = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double weight
                    = 1 / std::pow(std::hypot(uv.x - points[i].x, uv.y - points[i].y) + 1e-3, power);
                for (std::size_t channel = 0; channel < 4; ++channel)
                    sum[channel] += premultiplied[i][channel] * weight;
                weights += weight;
            }
            const auto byte
                = [&](std::size_t channel) { return int(std::lround(sum[channel] / weights * 255)); };
            line[x] = qRgba(byte(0), byte(1), byte(2), byte(3));
        }
    }
    return image;
}

MeshGradientStill::MeshGradientStill(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // Painted once per change, copied for every frame.
    setRenderTarget(QQuickPaintedItem::Image);
}

void MeshGradientStill::paint(QPainter *painter)
{
    const QSizeF box = size();
    if (box.isEmpty())
        return;
    const QSize samples(std::clamp(int(std::ceil(box.width() / kSampleSpacing)), 2, 512),
        std::clamp(int(std::ceil(box.height() / kSampleSpacing)), 2, 512));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(0, 0), box), m_mesh.picture(samples, box, m_time));
}

void MeshGradientStill::setColor(std::size_t index, const QColor &color)
{
    if (m_mesh.colors[index] == color)
        return;
    m_mesh.colors[index] = color;
    update();
    emit meshChanged();
}

void MeshGradientStill::setValue(double &member, double value)
{
    if (member == value)
        return;
    member = value;
    update();
    emit meshChanged();
}

} // namespace tolvex
