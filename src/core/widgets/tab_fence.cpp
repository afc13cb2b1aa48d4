#include "core/widgets/tab_fence.h"

#include <QKeyEvent>
#include <QSet>

namespace tolvex {

TabFence::TabFence(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

void TabFence::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

QQuickItem *TabFence::nextControl(bool forward) const
{
    QQuickItem *const from = window() && window()->activeFocusItem() ? window()->activeFocusItem()
                                                                      : const_cast<TabFence *>(this);
    // The window's chain runs through every page and wraps at its ends; the first control on it
    // that lies inside is the next one here. A chain without any control inside comes back to a
    // control already seen.
    QSet<QQuickItem *> seen{from};
    for (QQuickItem *item = from->nextItemInFocusChain(forward); item && !seen.contains(item);
         item = item->nextItemInFocusChain(forward)) {
        if (isAncestorOf(item))
            return item;
        seen.insert(item);
    }
    return nullptr;
}

bool TabFence::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_active || !isVisible())
        return QQuickItem::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QQuickItem::eventFilter(watched, event);
    // Keys that reach another part of the window (a dialog laid over this fence's page) are not
    // this fence's to move.
    QQuickItem *const focused = m_window->activeFocusItem();
    if (focused && focused != this && !isAncestorOf(focused))
        return QQuickItem::eventFilter(watched, event);
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (QQuickItem *next = nextControl(forward))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TabFence::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        watchWindow(value.window);
    QQuickItem::itemChange(change, value);
}

void TabFence::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

} // namespace tolvex
