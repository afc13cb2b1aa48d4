#include "core/widgets/mesh_gradient.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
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

/// The drawings of one item: started on the UI thread, drawn by worker threads, taken by the
/// render thread.
class MeshGradientStill::Drawings : public std::enable_shared_from_this<Drawings>
{
public:
    /// Starts drawing subject on the thread pool.
    void start(const Subject &subject)
    {
        const quint64 serial = [this] {
            const std::lock_guard lock(m_mutex);
            return ++m_started;
        }();
        QThreadPool::globalInstance()->start([drawings = shared_from_this(), subject, serial] {
            drawings->finish(serial, drawing(subject.mesh, subject.box, subject.pixels, subject.time));
        });
    }

    /// The drawing started last and its serial, once it is finished; none and 0 before the first
    /// start.
    std::pair<QImage, quint64> newest()
    {
        std::unique_lock lock(m_mutex);
        m_finishedOne.wait(lock, [this] { return m_finishedSerial == m_started; });
        return {m_finished, m_finishedSerial};
    }

private:
    void finish(quint64 serial, QImage image)
    {
        const std::lock_guard lock(m_mutex);
        // Drawings started one after the other may end the other way round.
        if (serial <= m_finishedSerial)
            return;
        m_finishedSerial = serial;
        m_finished = std::move(image);
        m_finishedOne.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_finishedOne;
    quint64 m_started = 0;
    quint64 m_finishedSerial = 0;
    QImage m_finished;
};

MeshGradientStill::MeshGradientStill(QQuickItem *parent)
    : QQuickItem(parent)
    , m_drawings(std::make_shared<Drawings>())
{
    setFlag(ItemHasContents);
}

MeshGradientStill::~MeshGradientStill() = default;

QImage MeshGradientStill::drawing(const MeshGradient &mesh, QSizeF boxSize, QSize pixels, double time)
{
    const QSize samples(std::clamp(int(std::ceil(boxSize.width() / kSampleSpacing)), 2, 512),
        std::clamp(int(std::ceil(boxSize.height() / kSampleSpacing)), 2, 512));
    return mesh.picture(samples, boxSize, time)
        .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void MeshGradientStill::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        startDrawing();
}

void MeshGradientStill::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Another window, or another screen of the window, may have other pixels to the point. A
    // hidden still follows its values without drawing them: beside the shader, which draws the
    // mesh where shaders run, its time changes with every frame.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged
        || change == ItemVisibleHasChanged)
        startDrawing();
}

void MeshGradientStill::startDrawing()
{
    const QQuickWindow *shownIn = window();
    if (!shownIn || !isVisible() || width() <= 0 || height() <= 0)
        return;
    const Subject subject {m_mesh, m_time, size(), (size() * shownIn->effectiveDevicePixelRatio()).toSize()};
    if (subject == m_started)
        return;
    m_started = subject;
    m_drawings->start(subject);
    update();
}

QSGNode *MeshGradientStill::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    const auto [image, serial] = m_drawings->newest();
    if (image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_shownSerial = 0;
        return nullptr;
    }
    // A new node for a new drawing: a node that owns its texture deletes it with itself, in every
    // scene graph.
    if (!node || serial != m_shownSerial) {
        delete node;
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(image));
        node->setOwnsTexture(true);
        m_shownSerial = serial;
    }
    // Copied where it is drawn pixel for pixel: the software renderer draws a filtered image
    // through the slow path of its painter.
    const bool pixelForPixel = QSizeF(image.size()) == size() * window()->effectiveDevicePixelRatio();
    node->setFiltering(pixelForPixel ? QSGTexture::Nearest : QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}

void MeshGradientStill::setColor(std::size_t index, const QColor &color)
{
    if (m_mesh.colors[index] == color)
        return;
    m_mesh.colors[index] = color;
    startDrawing();
    emit meshChanged();
}

void MeshGradientStill::setValue(double &member, double value)
{
    if (member == value)
        return;
    member = value;
    startDrawing();
    emit meshChanged();
}

} // namespace tolvex
