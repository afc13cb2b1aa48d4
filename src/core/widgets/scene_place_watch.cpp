/*
 * Connects to the geometry and parent signals of an item and its whole ancestor chain, and turns
 * each into a revision step that bindings can depend on.
 */
#include "core/widgets/scene_place_watch.h"

namespace tolvex {

void ScenePlaceWatch::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    rewire();
    emit itemChanged();
}

void ScenePlaceWatch::rewire()
{
    // Without this, former ancestors would go on counting and remaining ones would count twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_watched))
        disconnect(connection);
    m_watched.clear();
    for (QQuickItem *item = m_item; item; item = item->parentItem()) {
        for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                 &QQuickItem::heightChanged})
            m_watched.append(connect(item, signal, this, &ScenePlaceWatch::bump));
        m_watched.append(connect(item, &QQuickItem::parentChanged, this, &ScenePlaceWatch::rewire));
    }
    bump();
}

void ScenePlaceWatch::bump()
{
    ++m_revision;
    emit revisionChanged();
}

} // namespace tolvex
