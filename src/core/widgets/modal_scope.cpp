/*
 * Finds the ModalScope around an item, either once through enclosing() or continuously through the
 * attached object, with isScope as the shared test.
 */
#include "core/widgets/modal_scope.h"

#include "core/widgets/enclosing_item.h"

namespace tolvex {

namespace {

bool isScope(QQuickItem *item)
{
    return qobject_cast<ModalScope *>(item) != nullptr;
}

} // namespace

ModalScope *ModalScope::enclosing(QQuickItem *item)
{
    // The static cast relies on isScope accepting ModalScope items only.
    return static_cast<ModalScope *>(EnclosingItem::nearest(item, isScope));
}

ModalScopeAttached *ModalScope::qmlAttachedProperties(QObject *object)
{
    return new ModalScopeAttached(object);
}

// Attached to an object that is no QQuickItem, the cast hands EnclosingItem null.
ModalScopeAttached::ModalScopeAttached(QObject *object)
    : QObject(object)
    , m_enclosing(new EnclosingItem(qobject_cast<QQuickItem *>(object), isScope, this))
{
    connect(m_enclosing, &EnclosingItem::foundChanged, this, &ModalScopeAttached::scopeChanged);
}

QQuickItem *ModalScopeAttached::scope() const
{
    return m_enclosing->found();
}

} // namespace tolvex
