#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

class EnclosingItem;
class ModalScopeAttached;

/// The item that hover popovers of the views inside it are placed in, above all its other
/// content. A screen lays it around its content; scopes nest, and a popover belongs to the
/// nearest one that encloses it.
class ModalScope : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Qualified, so that the tooling finds the attached type under the name the type registry gives it.
    QML_ATTACHED(tolvex::ModalScopeAttached)

public:
    using QQuickItem::QQuickItem;

    /// The scope nearest to item among item and its ancestors, or null when none encloses it.
    static ModalScope *enclosing(QQuickItem *item);

    static ModalScopeAttached *qmlAttachedProperties(QObject *object);
};

/// The scope an item's popovers are placed in, kept current while the item or its ancestors
/// change parent.
class ModalScopeAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    /// The nearest enclosing ModalScope, or null when none encloses the item.
    Q_PROPERTY(QQuickItem *scope READ scope NOTIFY scopeChanged)

public:
    explicit ModalScopeAttached(QObject *object);

    QQuickItem *scope() const;

signals:
    void scopeChanged();

private:
    EnclosingItem *m_enclosing;
};

} // namespace tolvex
