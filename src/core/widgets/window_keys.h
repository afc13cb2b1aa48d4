#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace tolvex {

/// Base of the items that see their window's key presses before any view does (the window's
/// event filter), while they are active and in a window.
class WindowKeys : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS
    /// The item sees the window's keys; an inactive one leaves them to the window.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit WindowKeys(QQuickItem *parent = nullptr);
    ~WindowKeys() override;

    bool active() const { return m_active; }
    void setActive(bool active);

signals:
    void activeChanged();

protected:
    /// A key press or release reached the window; true consumes it.
    virtual bool windowKey(QKeyEvent *event) = 0;
    QQuickWindow *watchedWindow() const { return m_window; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);

    bool m_active = true;
    QPointer<QQuickWindow> m_window;
};

/// Makes Return and Enter press the focused push button of its window as Space does: the press
/// on the key's press, the click on its release. On other items (a text field, a radio button)
/// and with modifiers the keys go on as they came, to the view or dialog around them.
class ReturnPressesButtons : public tolvex::WindowKeys
{
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowKeys::WindowKeys;

protected:
    bool windowKey(QKeyEvent *event) override;
};

/// While active, Escape anywhere in its window asks to close (a pinned popover) and goes no
/// further.
class EscapeCloses : public tolvex::WindowKeys
{
    Q_OBJECT
    QML_ELEMENT

public:
    using WindowKeys::WindowKeys;

signals:
    void closeRequested();

protected:
    bool windowKey(QKeyEvent *event) override;
};

} // namespace tolvex
