#include "core/widgets/tab_fence.h"

#include <QKeyEvent>
#include <QSet>

namespace tolvex {

TabFence::TabFence(QQuickItem *parent) : WindowKeys(parent)
{
    setFlag(ItemIsFocusScope);
    setActive(false);
}

QQuickItem *TabFence::nextControl(bool forward) const
{
    QQuickItem *const from = window() && window()->activeFocusItem() ? window()->activeFocusItem()
                                                                     : const_cast<TabFence *>(this);
    // The window's chain runs through every page and wraps at its ends; the first control on it
    // that lies inside is the next one here. A chain without any control inside comes back to a
    // control already seen.
    QSet<QQuickItem *> seen {from};
    for (QQuickItem *item = from->nextItemInFocusChain(forward); item && !seen.contains(item);
         item = item->nextItemInFocusChain(forward)) {
        if (isAncestorOf(item))
            return item;
        seen.insert(item);
    }
    return nullptr;
}

bool TabFence::windowKey(QKeyEvent *key)
{
    if (key->type() != QEvent::KeyPress || !isVisible())
        return false;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Keys that reach another part of the window (a dialog laid over this fence's page) are not
    // this fence's to move.
    QQuickItem *const focused = watchedWindow()->activeFocusItem();
    if (focused && focused != this && !isAncestorOf(focused))
        return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (QQuickItem *next = nextControl(forward))
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tolvex
