/*
 * Maps key presses to list actions and keeps a current index inside the list, or at -1 while the
 * list is empty. press() translates the key with listKeyOf(), then moves the index through
 * setCurrentIndex(), which clamps it, or emits a signal for the current row. Its result tells
 * whether the key was used; Open and Close are recognized but reported as unused.
 */
#include "core/widgets/list_cursor.h"

#include <algorithm>

namespace tolvex {

ListKey listKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys carry this modifier, so without dropping it keypad Enter would be refused below
    // as a modified key.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_F10 && held == Qt::ShiftModifier)
        return ListKey::Menu;
    if (held != Qt::NoModifier)
        return ListKey::None;
    switch (key) {
    case Qt::Key_Up:
        return ListKey::Previous;
    case Qt::Key_Down:
        return ListKey::Next;
    case Qt::Key_Home:
        return ListKey::First;
    case Qt::Key_End:
        return ListKey::Last;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return ListKey::Activate;
    case Qt::Key_Right:
        return ListKey::Open;
    case Qt::Key_Left:
        return ListKey::Close;
    case Qt::Key_Menu:
        return ListKey::Menu;
    default:
        return ListKey::None;
    }
}

void ListCursor::setCount(int count)
{
    count = std::max(count, 0);
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
    // Fits the index to the new count: shrinking from 10 rows to 3 moves row 7 to row 2, and
    // emptying the list gives -1. A list that gains rows while at -1 starts at row 0.
    setCurrentIndex(m_currentIndex < 0 ? 0 : m_currentIndex);
}

void ListCursor::setCurrentIndex(int index)
{
    index = m_count == 0 ? -1 : std::clamp(index, 0, m_count - 1);
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

bool ListCursor::press(int key, int modifiers)
{
    switch (listKeyOf(key, Qt::KeyboardModifiers(modifiers))) {
    case ListKey::Previous:
        // At row 0 this asks for -1, which is clamped back to 0: the cursor does not wrap, yet the
        // key counts as used.
        setCurrentIndex(m_currentIndex - 1);
        return true;
    case ListKey::Next:
        setCurrentIndex(m_currentIndex + 1);
        return true;
    case ListKey::First:
        setCurrentIndex(0);
        return true;
    case ListKey::Last:
        setCurrentIndex(m_count - 1);
        return true;
    case ListKey::Activate:
        if (m_currentIndex >= 0)
            emit activated(m_currentIndex);
        return true;
    case ListKey::Menu:
        if (m_currentIndex >= 0)
            emit menuRequested(m_currentIndex);
        return true;
    case ListKey::Open:
    case ListKey::Close:
    case ListKey::None:
        break;
    }
    return false;
}

} // namespace tolvex
