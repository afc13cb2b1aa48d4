/*
 * Checks that ContextMenus keeps at most one menu open: showing another closes the one before, and
 * a menu that closes or is destroyed stops being current.
 */
#include "core/widgets/context_menus.h"

#include <gtest/gtest.h>

#include <memory>

namespace tolvex {
namespace {

/// Stands for a menu: counts its closes and, like a menu, reports back that it closed.
class FakeMenu : public QObject
{
    Q_OBJECT

public:
    explicit FakeMenu(ContextMenus &menus)
        : m_menus(menus)
    {
    }
    int closes = 0;

public slots:
    void close()
    {
        ++closes;
        // Reports back while shown() or closeAll() may still be running, so ContextMenus has to
        // cope with hidden() being called from inside them.
        m_menus.hidden(this);
    }

private:
    ContextMenus &m_menus;
};

TEST(ContextMenus, shown_closesTheMenuOpenBefore)
{
    ContextMenus menus;
    FakeMenu first(menus);
    FakeMenu second(menus);
    menus.shown(&first);
    menus.shown(&first);
    EXPECT_EQ(first.closes, 0) << "showing the open menu again closes nothing";
    menus.shown(&second);
    EXPECT_EQ(first.closes, 1);
    EXPECT_EQ(second.closes, 0);
    EXPECT_EQ(menus.current(), &second);

    menus.hidden(&first);
    EXPECT_EQ(menus.current(), &second) << "a late report of an older menu keeps the open one";
    menus.closeAll();
    EXPECT_EQ(second.closes, 1);
    EXPECT_EQ(menus.current(), nullptr);
}

TEST(ContextMenus, destroyedMenu_isForgotten)
{
    ContextMenus menus;
    auto menu = std::make_unique<FakeMenu>(menus);
    menus.shown(menu.get());
    // Destroys the menu without close() or hidden(), so only its destruction can clear current().
    menu.reset();
    EXPECT_EQ(menus.current(), nullptr);
    FakeMenu next(menus);
    menus.shown(&next);
    EXPECT_EQ(menus.current(), &next);
}

} // namespace
} // namespace tolvex

#include "context_menus_test.moc"
