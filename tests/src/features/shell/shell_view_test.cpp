#include "core/routing/router_listenable.h"
#include "core/widgets/modal_scope.h"
#include "root_view_harness.h"

#include <gtest/gtest.h>

#include <QDir>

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

} // namespace
