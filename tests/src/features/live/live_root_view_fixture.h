#pragma once

// The application's root view on a local hub that serves real live streams, signed in: where
// the tests of the live screens start.
#include "live_media.h"
#include "root_view_harness.h"

#include "core/routing/router.h"
#include "core/startup/replay_library.h"
#include "features/authentication/application/auth_controller.h"
#include "features/live/application/grid_layout_controller.h"
#include "src/features/authentication/session_fixture.h"

namespace tolvex::live::testing {

/// Shows the root view in a window of windowSize() under a real X server, active as a person's
/// window is, and signs in as the fixture's demo account; the live player library is loaded and
/// the hub serves the live media.
class LiveRootViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(startup::initializeReplayPlayerLibrary(), QString());
        ASSERT_FALSE(liveMediaPath().isEmpty());
        ASSERT_TRUE(hub.setLiveMedia(liveMediaPath()));
        ASSERT_TRUE(hub.listen(0));
        tolvex::testing::useLocalHub(*root.container, hub, store);
        ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), windowSize()));
        // A person's window has the keyboard; under an X server without a window manager
        // nothing gives it, and keys would reach no item until a click focused one.
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(waitForText("Sign in"));
        container().notifier(auth::authControllerProvider).login(QStringLiteral("demo"), QStringLiteral("demo1234"));
        ASSERT_TRUE(waitForText("Monitor"));
    }

    virtual QSize windowSize() const { return {1280, 720}; }

    state::Container &container() { return *root.container; }
    routing::Router *router()
    {
        return window.engine()->singletonInstance<routing::Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
    }
    QQuickItem *view() { return window.rootObject(); }
    bool waitForText(const QString &text) { return QTest::qWaitFor([&] { return harness::showsText(view(), text); }, 10'000); }
    void setLayout(int columns, int rows) { container().notifier(gridLayoutControllerProvider).setLayout(columns, rows); }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

} // namespace tolvex::live::testing
