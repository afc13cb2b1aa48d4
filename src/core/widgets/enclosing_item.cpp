#include "core/widgets/enclosing_item.h"

namespace tolvex {

EnclosingItem::EnclosingItem(QQuickItem *item, std::function<bool(QQuickItem *)> matches, QObject *parent)
    : QObject(parent), m_item(item), m_matches(std::move(matches))
{
    update();
}

QQuickItem *EnclosingItem::nearest(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches)
{
    for (; item; item = item->parentItem()) {
        if (matches(item))
            return item;
    }
    return nullptr;
}

void EnclosingItem::update()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watched))
        disconnect(connection);
    m_watched.clear();
    // Only a new parent of the item or of an ancestor below the nearest match can change which
    // match is nearest.
    QQuickItem *const found = nearest(m_item, m_matches);
    for (QQuickItem *item = m_item; item && item != found; item = item->parentItem())
        m_watched.append(connect(item, &QQuickItem::parentChanged, this, &EnclosingItem::update));
    if (found == m_found)
        return;
    m_found = found;
    emit foundChanged();
}

} // namespace tolvex
