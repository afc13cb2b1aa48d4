#pragma once

#include "features/devices/domain/device_scope.h"

#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tolvex {
class EnclosingItem;
}

namespace tolvex::devices {

class DeviceMiniMapPlaceAttached;

/// The mini map of the device cards inside it, hover cards placed in it included: one map,
/// made from `delegate` when a card first shows and kept from then on, which the cards borrow
/// in turn, so a place has one web view however many devices it shows. The card that came last
/// and is still shown holds it; when it goes, the one before takes it back.
class DeviceMiniMapPlace : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Qualified, so that the tooling finds the attached type under the name the type registry gives it.
    QML_ATTACHED(tolvex::devices::DeviceMiniMapPlaceAttached)
    /// Makes the map; it reads `scope` for the device to show.
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    /// The device of the card that holds the map.
    Q_PROPERTY(tolvex::devices::DeviceScope scope READ scope NOTIFY scopeChanged)
    /// The frame the map lies in, or null while no card holds it.
    Q_PROPERTY(QQuickItem *holder READ holder NOTIFY holderChanged)

public:
    explicit DeviceMiniMapPlace(QQuickItem *parent = nullptr);
    ~DeviceMiniMapPlace() override;

    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    DeviceScope scope() const;
    QQuickItem *holder() const;

    /// The card whose map frame is `frame` shows `scope`: a frame new to the place takes the
    /// map, one that holds it already only changes the device.
    Q_INVOKABLE void show(QQuickItem *frame, const tolvex::devices::DeviceScope &scope);
    /// The card of `frame` no longer shows the map; its frame going has the same effect.
    Q_INVOKABLE void release(QQuickItem *frame);

    static DeviceMiniMapPlaceAttached *qmlAttachedProperties(QObject *object);

signals:
    void delegateChanged();
    void scopeChanged();
    void holderChanged();

private:
    struct Borrower
    {
        QPointer<QQuickItem> frame;
        DeviceScope scope;
    };

    /// Lays the map into the last borrower's frame, or onto the hidden shelf without one.
    void dock();
    void makeMap();

    QPointer<QQmlComponent> m_delegate;
    QList<Borrower> m_borrowers;
    QQuickItem *m_shelf;
    QPointer<QQuickItem> m_map;
    QPointer<QQuickItem> m_docked;
    QList<QMetaObject::Connection> m_sizeFollow;
};

/// The place whose mini map an item's cards borrow, kept current while the item or its
/// ancestors change parent.
class DeviceMiniMapPlaceAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    /// The nearest enclosing DeviceMiniMapPlace, or null: the card then shows no mini map.
    Q_PROPERTY(tolvex::devices::DeviceMiniMapPlace *place READ place NOTIFY placeChanged)

public:
    explicit DeviceMiniMapPlaceAttached(QObject *object);

    DeviceMiniMapPlace *place() const;

signals:
    void placeChanged();

private:
    EnclosingItem *m_enclosing;
};

} // namespace tolvex::devices
