#include "core/routing/router_listenable.h"
#include "core/widgets/modal_scope.h"
#include "root_view_harness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QTest>

using namespace tolvex;
using state::AsyncValue;

namespace {

// The root view with a restored session, under a real X server: the shell opens on the
// dashboard, whose name the window header shows, and the hover popovers of its views are placed
// in the shell.
TEST(ShellViewTest, start_signedIn_showsShellOnMonitor)
{
    harness::RootViewContainer root;
    root.container->overrideWithValue(routing::signedInStateProvider, AsyncValue<bool>::data(true));

    QQuickView window;
    ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));

    EXPECT_TRUE(QTest::qWaitFor([&] { return harness::showsText(window.rootObject(), "Monitor"); }));
    const ModalScope *scope = ModalScope::enclosing(harness::findText(window.rootObject(), "Monitor"));
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(QString::fromLatin1(scope->metaObject()->className()).startsWith(u"ScaffoldWithNavBar"));
    QTest::qWait(300);
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("shell_monitor.png"));
}

// A rail button's tooltip shows its label as plain text inside the tooltip, beside the button:
// the shared tooltip's content item is the root view's plain text, taken into the tooltip.
TEST(ShellViewTest, hoverRailButton_tooltipShowsItsLabel)
{
    harness::RootViewContainer root;
    root.container->overrideWithValue(routing::signedInStateProvider, AsyncValue<bool>::data(true));

    QQuickView window;
    ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness::showsText(window.rootObject(), "Monitor"); }));
    QQuickItem *button = harness::findItem(window.rootObject(), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(u"NavRailItemButton")
            && !item->property("label").toString().isEmpty();
    });
    ASSERT_NE(button, nullptr);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseMove(&window, centre.toPoint() + QPoint(1, 1));
    QTest::mouseMove(&window, centre.toPoint());

    auto *text = window.rootObject()->property("plainToolTipText").value<QQuickItem *>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible() && text->width() > 0; }, 3000));
    EXPECT_EQ(text->property("text").toString(), button->property("label").toString());
    EXPECT_NE(text->parentItem(), window.rootObject());
    const QPointF shown = text->mapToScene(QPointF(0, 0));
    EXPECT_LT(QLineF(shown, centre).length(), 300) << "the tooltip's text is drawn away from its button";
}

} // namespace
