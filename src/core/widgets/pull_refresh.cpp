/*
 * Adds up upward turns made at the list's top into a pull and asks for a refresh once it reaches
 * the threshold. The pause timer marks the end of a push and rearms the next.
 */
#include "pull_refresh.h"

#include <algorithm>

namespace tolvex {

PullRefresh::PullRefresh(QObject *parent) : QObject(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        m_fired = false;
        setPull(0);
    });
}

void PullRefresh::setThreshold(qreal threshold)
{
    // progress() divides by the threshold, so it must stay positive.
    if (m_threshold == threshold || threshold <= 0)
        return;
    m_threshold = threshold;
    emit thresholdChanged();
    emit progressChanged();
}

qreal PullRefresh::progress() const
{
    return std::clamp(m_pull / m_threshold, 0.0, 1.0);
}

bool PullRefresh::wheel(QPointF pixelDelta, QPointF angleDelta, bool atTop)
{
    // One notch of 120 gives 40 pixels, so the second reaches 80 and passes the default 64.
    const qreal delta = !pixelDelta.isNull() ? pixelDelta.y() : angleDelta.y() / 120.0 * kPixelsPerNotch;
    if (!atTop || delta <= 0) {
        // Scrolling down, or a list away from its top: an ordinary scroll ends the pull.
        m_pause.stop();
        m_fired = false;
        setPull(0);
        return false;
    }
    // Each turn restarts the pause, so long momentum stays one push.
    m_pause.start();
    if (m_fired)
        return true;
    setPull(m_pull + delta);
    if (m_pull >= m_threshold) {
        m_fired = true;
        setPull(0);
        emit refreshRequested();
    }
    return true;
}

void PullRefresh::dragEnded(qreal overshoot)
{
    // An overshoot of -70 counts as a pull of 70.
    if (-overshoot >= m_threshold)
        emit refreshRequested();
}

void PullRefresh::setPull(qreal pull)
{
    if (m_pull == pull)
        return;
    m_pull = pull;
    emit progressChanged();
}

} // namespace tolvex
