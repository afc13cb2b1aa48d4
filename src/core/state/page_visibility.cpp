#include "core/state/page_visibility.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace tolvex::state {

namespace {

/// What holds object on screen: an item's parent item, else its owning object (a view model
/// declared inside an item, an item not yet placed).
QObject *holderOf(QObject *object)
{
    if (auto *item = qobject_cast<QQuickItem *>(object); item && item->parentItem())
        return item->parentItem();
    return object->parent();
}

} // namespace

PageVisibility::PageVisibility(QObject *owner)
    : QObject(owner)
    , m_owner(owner)
{
    if (auto *item = qobject_cast<QQuickItem *>(owner))
        connect(item, &QQuickItem::parentChanged, this, &PageVisibility::followHolder);
    followHolder();
}

PageVisibility *PageVisibility::qmlAttachedProperties(QObject *owner)
{
    return new PageVisibility(owner);
}

PageVisibility *PageVisibility::of(QObject *object)
{
    // Looked up each time rather than cached: the type is known only once its module is loaded.
    const auto attach = qmlAttachedPropertiesFunction(object, &PageVisibility::staticMetaObject);
    if (!attach)
        return nullptr;
    return qobject_cast<PageVisibility *>(qmlAttachedPropertiesObject(object, attach, true));
}

void PageVisibility::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit hiddenChanged();
    update();
}

void PageVisibility::followHolder()
{
    QObject *holder = holderOf(m_owner);
    PageVisibility *next = holder ? of(holder) : nullptr;
    if (next != m_holder) {
        disconnect(m_holderConnection);
        m_holder = next;
        if (next)
            m_holderConnection = connect(next, &PageVisibility::shownChanged, this, &PageVisibility::update);
    }
    update();
}

void PageVisibility::update()
{
    const bool shown = !m_hidden && (!m_holder || m_holder->shown());
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace tolvex::state
