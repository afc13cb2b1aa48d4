#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

namespace tolvex {

/// The animated mesh's gradient, as shaders/animated_mesh.frag computes it: four colours pinned
/// to points that drift on slow closed curves, blended by inverse distance over a softly waving
/// grid.
struct MeshGradient
{
    /// Near the top left, top right, bottom left and bottom right.
    std::array<QColor, 4> colors;
    /// Waves of the grid across the box.
    double frequency = 5;
    /// Displacement of the grid, in points.
    double amplitude = 30;
    /// Turns of the drift per minute.
    double speed = 2;
    /// Blend softness: small values give sharp colour fields, large ones smooth blends.
    double softness = 0.4;

    /// The gradient over a box of boxSize points at time (seconds), one premultiplied pixel per
    /// sample of a grid of samples, each at the centre of its part of the box.
    QImage picture(QSize samples, QSizeF boxSize, double time) const;

    bool operator==(const MeshGradient &) const = default;
};

/// The animated mesh where no shader runs (Qt Quick's software renderer): the gradient at the
/// time it is given, computed at a sample per kSampleSpacing points and smoothly scaled to the
/// item's pixels, then copied for each frame. Drawn again only when a value or the size changes,
/// on a worker thread from the moment of the change, while the UI thread goes on with the rest of
/// the frame; the frame waits for the drawing when it is synchronised, so that it shows the mesh
/// of its own values. Drawn while the scene is synchronised, it would hold both the UI thread
/// and the render thread on the first frame of every screen that shows the mesh.
class MeshGradientStill : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color0 READ color0 WRITE setColor0 NOTIFY meshChanged)
    Q_PROPERTY(QColor color1 READ color1 WRITE setColor1 NOTIFY meshChanged)
    Q_PROPERTY(QColor color2 READ color2 WRITE setColor2 NOTIFY meshChanged)
    Q_PROPERTY(QColor color3 READ color3 WRITE setColor3 NOTIFY meshChanged)
    Q_PROPERTY(double frequency READ frequency WRITE setFrequency NOTIFY meshChanged)
    Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude NOTIFY meshChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY meshChanged)
    Q_PROPERTY(double softness READ softness WRITE setSoftness NOTIFY meshChanged)
    /// Seconds since the mesh started moving.
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY meshChanged)

public:
    /// Points between two samples: the gradient's smallest feature, the grid's wave, spans a
    /// fifth of the box.
    static constexpr double kSampleSpacing = 8;

    explicit MeshGradientStill(QQuickItem *parent = nullptr);
    ~MeshGradientStill() override;

    QColor color0() const { return m_mesh.colors[0]; }
    void setColor0(const QColor &color) { setColor(0, color); }
    QColor color1() const { return m_mesh.colors[1]; }
    void setColor1(const QColor &color) { setColor(1, color); }
    QColor color2() const { return m_mesh.colors[2]; }
    void setColor2(const QColor &color) { setColor(2, color); }
    QColor color3() const { return m_mesh.colors[3]; }
    void setColor3(const QColor &color) { setColor(3, color); }
    double frequency() const { return m_mesh.frequency; }
    void setFrequency(double frequency) { setValue(m_mesh.frequency, frequency); }
    double amplitude() const { return m_mesh.amplitude; }
    void setAmplitude(double amplitude) { setValue(m_mesh.amplitude, amplitude); }
    double speed() const { return m_mesh.speed; }
    void setSpeed(double speed) { setValue(m_mesh.speed, speed); }
    double softness() const { return m_mesh.softness; }
    void setSoftness(double softness) { setValue(m_mesh.softness, softness); }
    double time() const { return m_time; }
    void setTime(double time) { setValue(m_time, time); }

signals:
    void meshChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    /// What a drawing is of: the values, the box and its pixels.
    struct Subject
    {
        MeshGradient mesh;
        double time = 0;
        QSizeF box;
        QSize pixels;

        bool operator==(const Subject &) const = default;
    };
    class Drawings;

    /// The gradient of mesh over a box of boxSize points at time, drawn in pixels (device pixels
    /// of the box): sampled every kSampleSpacing points and smoothly scaled.
    static QImage drawing(const MeshGradient &mesh, QSizeF boxSize, QSize pixels, double time);
    /// Starts drawing the values at the size and pixels they have now, unless the item is not
    /// shown or that drawing was the last one started.
    void startDrawing();
    void setColor(std::size_t index, const QColor &color);
    void setValue(double &member, double value);

    MeshGradient m_mesh;
    double m_time = 0;
    std::optional<Subject> m_started;
    /// Shared with the worker threads, which may outlive the item.
    std::shared_ptr<Drawings> m_drawings;
    /// The drawing the node shows; read and written on the render thread.
    quint64 m_shownSerial = 0;
};

} // namespace tolvex
