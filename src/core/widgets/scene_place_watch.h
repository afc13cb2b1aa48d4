#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Tells when an item's place in the window may have changed: the item or any of its ancestors
/// moved, was resized or took another parent. A binding that maps the item into another one
/// reads `revision` to be evaluated again then, also when only an ancestor moved (a grid laying
/// its cells out anew after the window changed size), which the item's own geometry never tells.
class ScenePlaceWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    /// Counts the changes seen.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using QObject::QObject;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    int revision() const { return m_revision; }

signals:
    void itemChanged();
    void revisionChanged();

private:
    /// Follows the item and each ancestor anew, and counts a change.
    void rewire();
    void bump();

    QPointer<QQuickItem> m_item;
    QList<QMetaObject::Connection> m_watched;
    int m_revision = 0;
};

} // namespace tolvex
