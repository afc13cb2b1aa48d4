/*
 * Tracks whether a popover counts as open, how long its placement outlives that, and where its
 * corner goes. Both setters funnel into update(), which creates the placement at once but leaves
 * its removal to a single-shot timer.
 */
#include "core/widgets/modal_presence.h"

#include <algorithm>

namespace tolvex {

ModalPresence::ModalPresence(QObject *parent)
    : QObject(parent)
{
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closeDelay());
    connect(&m_closeTimer, &QTimer::timeout, this, [this] {
        m_placed = false;
        emit placedChanged();
    });
}

void ModalPresence::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    update();
}

void ModalPresence::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void ModalPresence::update()
{
    emit changed();
    if (!shown()) {
        // Showing again within the delay stops the timer below, so the same placement carries on
        // and keeps its start opacity.
        if (m_placed && !m_closeTimer.isActive())
            m_closeTimer.start();
        return;
    }
    m_closeTimer.stop();
    if (!m_placed) {
        // The setters store their flag before calling update(), so a false m_visible here means
        // that hovering opened it.
        m_startOpacity = m_visible ? 1.0 : 0.0;
        m_placed = true;
        emit placedChanged();
    }
}

QPointF ModalPresence::position(const QRectF &anchor, const QSizeF &popoverSize,
                                const QSizeF &scopeSize, ModalAnchor::Value rule)
{
    QPointF at;
    switch (rule) {
    case ModalAnchor::End:
        at = anchor.topRight();
        break;
    case ModalAnchor::BottomCross:
        at = QPointF(anchor.center().x() - popoverSize.width() / 2.0,
                     anchor.bottom() - popoverSize.height());
        break;
    }
    // Keep the popover inside the scope; a popover larger than the scope keeps its top-left.
    const double maxX = std::max(0.0, scopeSize.width() - popoverSize.width());
    // The zero floor keeps clamp's upper bound from falling below its lower one, which would be
    // undefined behaviour.
    const double maxY = std::max(0.0, scopeSize.height() - popoverSize.height());
    return {std::clamp(at.x(), 0.0, maxX), std::clamp(at.y(), 0.0, maxY)};
}

} // namespace tolvex
