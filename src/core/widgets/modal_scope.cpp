#include "core/widgets/modal_scope.h"

namespace tolvex {

ModalScope *ModalScope::enclosing(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (auto *scope = qobject_cast<ModalScope *>(item))
            return scope;
    }
    return nullptr;
}

ModalScopeAttached *ModalScope::qmlAttachedProperties(QObject *object)
{
    return new ModalScopeAttached(object);
}

ModalScopeAttached::ModalScopeAttached(QObject *object)
    : QObject(object)
    , m_item(qobject_cast<QQuickItem *>(object))
{
    update();
}

void ModalScopeAttached::update()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watched))
        disconnect(connection);
    m_watched.clear();
    // Only a new parent of the item or of an ancestor below the nearest scope can change which
    // scope is nearest.
    ModalScope *const nearest = ModalScope::enclosing(m_item);
    for (QQuickItem *item = m_item; item && item != nearest; item = item->parentItem())
        m_watched.append(connect(item, &QQuickItem::parentChanged, this, &ModalScopeAttached::update));
    if (nearest == m_scope)
        return;
    m_scope = nearest;
    emit scopeChanged();
}

} // namespace tolvex
