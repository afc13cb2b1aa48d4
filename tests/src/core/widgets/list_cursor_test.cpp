/*
 * Checks how key presses turn into list actions and how a cursor keeps its current row valid.
 * listKeyOf maps a key and its modifiers to a ListKey. The cursor takes the same raw keys through
 * press, which moves the current index or emits a signal carrying it, and whose result tells
 * whether the list used the key. The index is -1 while there are no rows and otherwise stays
 * between 0 and the count less one.
 */
#include "core/widgets/list_cursor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvex {
namespace {

TEST(ListKeyOf, desktopKeys_eachToItsListKey_otherModifiersToNone)
{
    // Qt adds KeypadModifier to keys of the number pad, so it must not count as a held modifier:
    // Down gives Next with and without it. F10 works the other way round and means Menu only
    // together with Shift.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        ListKey expected;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, ListKey::Previous},
        {Qt::Key_Down, Qt::NoModifier, ListKey::Next},
        {Qt::Key_Down, Qt::KeypadModifier, ListKey::Next},
        {Qt::Key_Home, Qt::NoModifier, ListKey::First},
        {Qt::Key_End, Qt::NoModifier, ListKey::Last},
        {Qt::Key_Return, Qt::NoModifier, ListKey::Activate},
        {Qt::Key_Enter, Qt::KeypadModifier, ListKey::Activate},
        {Qt::Key_Space, Qt::NoModifier, ListKey::Activate},
        {Qt::Key_Right, Qt::NoModifier, ListKey::Open},
        {Qt::Key_Left, Qt::NoModifier, ListKey::Close},
        {Qt::Key_Menu, Qt::NoModifier, ListKey::Menu},
        {Qt::Key_F10, Qt::ShiftModifier, ListKey::Menu},
        {Qt::Key_F10, Qt::NoModifier, ListKey::None},
        {Qt::Key_Down, Qt::ShiftModifier, ListKey::None},
        {Qt::Key_Return, Qt::ControlModifier, ListKey::None},
        {Qt::Key_Space, Qt::ShiftModifier, ListKey::None},
        {Qt::Key_Tab, Qt::NoModifier, ListKey::None},
        {Qt::Key_A, Qt::NoModifier, ListKey::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listKeyOf(c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
}

TEST(ListCursor, keys_moveWithinTheRows_andActOnTheCurrentOne)
{
    ListCursor cursor;
    QSignalSpy activated(&cursor, &ListCursor::activated);
    QSignalSpy menus(&cursor, &ListCursor::menuRequested);
    EXPECT_EQ(cursor.currentIndex(), -1);
    EXPECT_TRUE(cursor.press(Qt::Key_Return, Qt::NoModifier)) << "a list key also in an empty list";
    EXPECT_TRUE(activated.isEmpty()) << "with no row to act on";

    cursor.setCount(3);
    EXPECT_EQ(cursor.currentIndex(), 0) << "a list that gets rows has a current one";
    EXPECT_TRUE(cursor.press(Qt::Key_Up, Qt::NoModifier));
    EXPECT_EQ(cursor.currentIndex(), 0) << "Up stops at the first row";
    // From row 0 of three rows the presses lead to 1, 2 and again 2. The third one is what shows
    // that the cursor neither leaves the list nor wraps round to the top.
    cursor.press(Qt::Key_Down, Qt::NoModifier);
    cursor.press(Qt::Key_Down, Qt::NoModifier);
    cursor.press(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cursor.currentIndex(), 2) << "Down stops at the last row";
    cursor.press(Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(cursor.currentIndex(), 0);
    cursor.press(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(cursor.currentIndex(), 2);

    cursor.press(Qt::Key_Return, Qt::NoModifier);
    cursor.press(Qt::Key_F10, Qt::ShiftModifier);
    // An assertion rather than an expectation, since at(0) on an empty spy would read past its
    // end.
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 2);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(cursor.press(Qt::Key_Right, Qt::NoModifier)) << "a flat list has nothing to open";
    EXPECT_FALSE(cursor.press(Qt::Key_Tab, Qt::NoModifier)) << "Tab leaves the list";
}

TEST(ListCursor, rowsGone_theCurrentRowStaysOnTheNearest)
{
    ListCursor cursor;
    cursor.setCount(5);
    cursor.setCurrentIndex(4);
    // Row 4 is gone once two rows are left, so the index falls to 1, the last of them.
    cursor.setCount(2);
    EXPECT_EQ(cursor.currentIndex(), 1);
    cursor.setCount(0);
    EXPECT_EQ(cursor.currentIndex(), -1);
    // Emptying the list forgets the position: new rows start again at the first one.
    cursor.setCount(4);
    EXPECT_EQ(cursor.currentIndex(), 0);
    cursor.setCurrentIndex(9);
    EXPECT_EQ(cursor.currentIndex(), 3) << "a row past the end is the last";
}

} // namespace
} // namespace tolvex
