/*
 * Lets an item handle keys ahead of its window: entering a window installs the item as that
 * window's event filter, and leaving removes it. While active, it hands key presses and releases
 * to the subclass's windowKey(), whose result decides whether the window still sees them.
 */
#include "core/widgets/window_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tolvex {

namespace {

/// A push button: check boxes, radio buttons and switches are choices, on which Return goes on to
/// their dialog's confirming action as on any desktop.
bool isButton(const QQuickItem *item)
{
    // inherits() also matches derived types, so a styled or customized button counts as well.
    if (!item || !item->isEnabled() || !item->inherits("QQuickAbstractButton"))
        return false;
    return !item->inherits("QQuickCheckBox") && !item->inherits("QQuickRadioButton")
        && !item->inherits("QQuickSwitch");
}

bool isReturn(const QKeyEvent *event)
{
    const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad modifier, which must not count as a held key.
    return key && !(event->modifiers() & ~Qt::KeypadModifier);
}

/// Delivers Space's press or release to button, as the window would for its focused item.
bool sendSpace(QQuickItem *button, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(button, &space);
    // If the button ignores Space, the original Return is not consumed and goes on to the window.
    return space.isAccepted();
}

} // namespace

WindowKeys::WindowKeys(QQuickItem *parent) : QQuickItem(parent) { }

WindowKeys::~WindowKeys()
{
    watch(nullptr);
}

void WindowKeys::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Handlers run only for the watched window, so watchedWindow() is not null inside windowKey().
    if (key && m_active && watched == m_window)
        return windowKey(static_cast<QKeyEvent *>(event));
    return QQuickItem::eventFilter(watched, event);
}

void WindowKeys::itemChange(ItemChange change, const ItemChangeData &value)
{
    // The new window is null when the item leaves its scene, which ends the watching.
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void WindowKeys::watch(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool ReturnPressesButtons::windowKey(QKeyEvent *event)
{
    QQuickItem *const focused = watchedWindow()->activeFocusItem();
    if (!isReturn(event) || !isButton(focused))
        return false;
    return sendSpace(focused, event->type(), event->isAutoRepeat());
}

bool EscapeCloses::windowKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (event->type() == QEvent::KeyPress)
        emit closeRequested();
    // The release is consumed as well, so that nothing else sees half of the keystroke.
    return true;
}

} // namespace tolvex
