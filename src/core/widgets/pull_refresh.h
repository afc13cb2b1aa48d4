#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Pull to refresh for a list, the ways a desktop user scrolls: a drag that pulls the list down
/// past its top by `threshold` or more, or wheel and touchpad turns that go on pushing upwards
/// while the list stands at its top and add up to `threshold`. A pull asks for one refresh; the
/// turns of the same push (a touchpad's momentum) ask for no second one until they pause.
class PullRefresh : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// How far, in logical pixels, the list is pulled before a refresh is asked for.
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    /// The pull of the turns so far, 0 to 1 of the threshold, for the indicator.
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)

public:
    explicit PullRefresh(QObject *parent = nullptr);

    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    qreal progress() const;

    /// A wheel or touchpad turn over the list; answers whether it belongs to a pull (the list
    /// must not scroll by it). pixelDelta comes from touchpads, angleDelta from wheels (120 a
    /// notch); both are positive upwards.
    Q_INVOKABLE bool wheel(QPointF pixelDelta, QPointF angleDelta, bool atTop);
    /// A drag of the list ended `overshoot` pixels past its top (negative beyond it).
    Q_INVOKABLE void dragEnded(qreal overshoot);

    /// How long the turns of one push may pause.
    static constexpr int kPauseMs = 300;
    /// Logical pixels a wheel's notch pulls: two notches pull a list by the usual threshold.
    static constexpr qreal kPixelsPerNotch = 40;

signals:
    void thresholdChanged();
    void progressChanged();
    /// The operator pulled the list: fetch its rows again.
    void refreshRequested();

private:
    void setPull(qreal pull);

    qreal m_threshold = 64;
    qreal m_pull = 0;
    bool m_fired = false;
    QTimer m_pause;
};

} // namespace tolvex
