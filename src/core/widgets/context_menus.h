#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Keeps at most one context menu of the application open: a menu that is shown closes the one
/// shown before it. A menu is any object with a close() method (a Controls Menu).
class ContextMenus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The menu open now, or null.
    Q_PROPERTY(QObject *current READ current NOTIFY currentChanged)

public:
    using QObject::QObject;

    QObject *current() const { return m_current; }

    /// menu is being shown: the menu open before it closes.
    Q_INVOKABLE void shown(QObject *menu);
    /// menu closed; another menu open meanwhile stays current.
    Q_INVOKABLE void hidden(QObject *menu);
    /// Closes the open menu, if any.
    Q_INVOKABLE void closeAll();

signals:
    void currentChanged();

private:
    void setCurrent(QObject *menu);

    QPointer<QObject> m_current;
};

} // namespace tolvex
