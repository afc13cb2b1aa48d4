/*
 * Keeps one map item and moves it between the card frames that ask for it, by changing its visual
 * parent instead of making it again. The borrowers are a list in order of arrival whose last entry
 * decides both scope() and holder(). Showing, releasing and the destruction of a frame change that
 * list and then call dock(), which lays the map into the last frame or back onto the shelf. The
 * attached object finds the place around an item.
 */
#include "features/devices/presentation/manager/device_mini_map_place.h"

#include "core/widgets/enclosing_item.h"

#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDeviceViews)

namespace tolvex::devices {

DeviceMiniMapPlace::DeviceMiniMapPlace(QQuickItem *parent) : QQuickItem(parent), m_shelf(new QQuickItem(this))
{
    // The map waits here between cards: hidden, so it draws nothing and its model rests.
    m_shelf->setVisible(false);
}

DeviceMiniMapPlace::~DeviceMiniMapPlace()
{
    // These connections would otherwise last until the QObject base is destroyed, when m_map is
    // already gone; a frame resized in between would run the lambda on a dead member.
    for (const QMetaObject::Connection &connection : std::as_const(m_sizeFollow))
        disconnect(connection);
}

void DeviceMiniMapPlace::setDelegate(QQmlComponent *delegate)
{
    if (m_delegate == delegate)
        return;
    // Only a map still to be made uses the new delegate; one that exists is kept.
    m_delegate = delegate;
    emit delegateChanged();
}

DeviceScope DeviceMiniMapPlace::scope() const
{
    return m_borrowers.isEmpty() ? DeviceScope() : m_borrowers.constLast().scope;
}

QQuickItem *DeviceMiniMapPlace::holder() const
{
    return m_borrowers.isEmpty() ? nullptr : m_borrowers.constLast().frame.data();
}

void DeviceMiniMapPlace::show(QQuickItem *frame, const DeviceScope &scope)
{
    if (!frame)
        return;
    const DeviceScope before = this->scope();
    const auto found = std::find_if(
        m_borrowers.begin(), m_borrowers.end(), [frame](const Borrower &b) { return b.frame == frame; });
    // A known frame keeps its position: with A and then B borrowed, show(A) stores the new scope,
    // but B goes on holding the map.
    if (found != m_borrowers.end()) {
        found->scope = scope;
    } else {
        m_borrowers.append(Borrower {frame, scope});
        // A frame destroyed with its card leaves the map without a parent: the card before
        // takes it back.
        connect(frame, &QObject::destroyed, this, [this] {
            m_borrowers.removeIf([](const Borrower &b) { return b.frame.isNull(); });
            dock();
        });
    }
    // The borrower is already listed, so bindings that run while the map is made read the new
    // scope. If making it failed before, each show() tries again.
    if (!m_map)
        makeMap();
    if (this->scope() != before)
        emit scopeChanged();
    dock();
}

void DeviceMiniMapPlace::release(QQuickItem *frame)
{
    const DeviceScope before = scope();
    // Entries whose frame has died are dropped along the way. When nothing was removed, neither
    // scope nor holder can have changed.
    if (m_borrowers.removeIf([frame](const Borrower &b) { return b.frame == frame || b.frame.isNull(); })
        == 0)
        return;
    // Ends the connection made in show(), so a frame that borrows again does not collect a second
    // one.
    if (frame)
        disconnect(frame, &QObject::destroyed, this, nullptr);
    if (scope() != before)
        emit scopeChanged();
    dock();
}

void DeviceMiniMapPlace::makeMap()
{
    if (!m_delegate)
        return;
    // The delegate's own context first, where the ids around its declaration live.
    QQmlContext *context = m_delegate->creationContext();
    if (!context)
        context = qmlContext(this);
    if (!context && m_delegate->engine())
        context = m_delegate->engine()->rootContext();
    if (!context) {
        qCWarning(lcDeviceViews).noquote() << "DeviceMiniMapPlace: no context to make the mini map in";
        return;
    }
    // Creation is split so that the map has its owner and its visual parent before
    // completeCreate() runs its Component.onCompleted handlers.
    QObject *made = m_delegate->beginCreate(context);
    m_map = qobject_cast<QQuickItem *>(made);
    if (!m_map) {
        qCWarning(lcDeviceViews).noquote()
            << "DeviceMiniMapPlace: the mini map is no item:" << m_delegate->errorString();
        delete made;
        return;
    }
    // The QObject parent owns the map and never changes; dock() only moves the visual parent, so a
    // frame that is destroyed does not take the map with it.
    m_map->setParent(this);
    m_map->setParentItem(m_shelf);
    m_delegate->completeCreate();
}

void DeviceMiniMapPlace::dock()
{
    QQuickItem *const target = holder();
    // Comes before the check for a map, so the holder is tracked even when none could be made.
    if (target != m_docked) {
        m_docked = target;
        emit holderChanged();
    }
    if (!m_map)
        return;
    // The map must follow one frame only: connections left from the previous frame would go on
    // resizing it to that frame's size.
    for (const QMetaObject::Connection &connection : std::as_const(m_sizeFollow))
        disconnect(connection);
    m_sizeFollow.clear();
    if (!target) {
        m_map->setParentItem(m_shelf);
        return;
    }
    m_map->setParentItem(target);
    m_map->setPosition(QPointF(0, 0));
    m_map->setSize(target->size());
    const auto follow = [this, target] {
        if (m_map)
            m_map->setSize(target->size());
    };
    m_sizeFollow.append(connect(target, &QQuickItem::widthChanged, this, follow));
    m_sizeFollow.append(connect(target, &QQuickItem::heightChanged, this, follow));
}

DeviceMiniMapPlaceAttached *DeviceMiniMapPlace::qmlAttachedProperties(QObject *object)
{
    // The engine asks for this once per object and keeps the result; the object, as parent, owns
    // it.
    return new DeviceMiniMapPlaceAttached(object);
}

DeviceMiniMapPlaceAttached::DeviceMiniMapPlaceAttached(QObject *object)
    : QObject(object),
      m_enclosing(new EnclosingItem(
          qobject_cast<QQuickItem *>(object),
          [](QQuickItem *item) { return qobject_cast<DeviceMiniMapPlace *>(item) != nullptr; }, this))
{
    connect(m_enclosing, &EnclosingItem::foundChanged, this, &DeviceMiniMapPlaceAttached::placeChanged);
}

DeviceMiniMapPlace *DeviceMiniMapPlaceAttached::place() const
{
    // The unchecked cast relies on the constructor's predicate, which accepts nothing but a
    // DeviceMiniMapPlace; null stays null.
    return static_cast<DeviceMiniMapPlace *>(m_enclosing->found());
}

} // namespace tolvex::devices
