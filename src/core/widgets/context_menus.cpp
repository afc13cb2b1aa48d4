#include "core/widgets/context_menus.h"

namespace tolvex {

void ContextMenus::shown(QObject *menu)
{
    if (menu == m_current)
        return;
    closeAll();
    setCurrent(menu);
}

void ContextMenus::hidden(QObject *menu)
{
    if (menu && menu == m_current)
        setCurrent(nullptr);
}

void ContextMenus::closeAll()
{
    // Cleared first: closing reports hidden() back, and a menu may open another while it closes.
    QPointer<QObject> open = m_current;
    setCurrent(nullptr);
    if (open)
        QMetaObject::invokeMethod(open, "close");
}

void ContextMenus::setCurrent(QObject *menu)
{
    if (m_current == menu)
        return;
    m_current = menu;
    emit currentChanged();
}

} // namespace tolvex
