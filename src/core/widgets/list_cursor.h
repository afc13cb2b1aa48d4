#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// What a key does to a list that has the keyboard, as in the desktop's lists.
enum class ListKey {
    None,
    Previous,
    Next,
    First,
    Last,
    /// Enter, Return and Space: as a click on the current row.
    Activate,
    /// Right: opens the current row's children, or goes into them.
    Open,
    /// Left: closes the current row's children, or goes up to their parent.
    Close,
    /// The Menu key and Shift+F10: the current row's menu.
    Menu,
};

/// The list key of key with modifiers; keys with other modifiers are none of them.
ListKey listKeyOf(int key, Qt::KeyboardModifiers modifiers);

/// The current row of a flat list that is one Tab stop: Up and Down move it, Home and End go to
/// the ends, Enter acts on it and the Menu key opens its menu. A list that gets rows has a
/// current one; one that loses its current row keeps the nearest.
class ListCursor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    /// The current row, -1 in an empty list.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    using QObject::QObject;

    int count() const { return m_count; }
    void setCount(int count);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

    /// Acts on a key of Qt::Key with Qt::KeyboardModifiers; true when it was a list key.
    Q_INVOKABLE bool press(int key, int modifiers);

signals:
    void countChanged();
    void currentIndexChanged();
    /// Enter on the current row.
    void activated(int index);
    /// The menu key on the current row.
    void menuRequested(int index);

private:
    int m_count = 0;
    int m_currentIndex = -1;
};

} // namespace tolvex
