#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>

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
};

/// The animated mesh where no shader runs (Qt Quick's software renderer): the gradient at the
/// time it is given, computed at a sample per kSampleSpacing points and painted smoothly scaled
/// into the item's texture, which the renderer then copies for each frame. Redrawn only when a
/// value or the size changes.
class MeshGradientStill : public QQuickPaintedItem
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

    void paint(QPainter *painter) override;

signals:
    void meshChanged();

private:
    void setColor(std::size_t index, const QColor &color);
    void setValue(double &member, double value);

    MeshGradient m_mesh;
    double m_time = 0;
};

} // namespace tolvex
