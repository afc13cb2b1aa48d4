#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

namespace tolvex {

/// The nearest item among an item and its ancestors that passes a test, kept current while the
/// item or any ancestor below that one changes parent. Attached lookups ("the scope this view
/// is in") are built on it.
class EnclosingItem : public QObject
{
    Q_OBJECT

public:
    EnclosingItem(QQuickItem *item, std::function<bool(QQuickItem *)> matches, QObject *parent);

    /// The nearest item that passes, or null when none encloses the item.
    QQuickItem *found() const { return m_found; }

    /// The nearest item among `item` and its ancestors that passes `matches`, or null.
    static QQuickItem *nearest(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches);

signals:
    void foundChanged();

private:
    /// Finds the nearest item again and follows the parent changes of every item below it.
    void update();

    QQuickItem *m_item;
    std::function<bool(QQuickItem *)> m_matches;
    // A plain item pointer: an item being destroyed no longer passes a type test while its
    // children leave it.
    QPointer<QQuickItem> m_found;
    QList<QMetaObject::Connection> m_watched;
};

} // namespace tolvex
