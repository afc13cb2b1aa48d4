#include "core/routing/router.h"
#include "core/routing/router_listenable.h"
#include "core/routing/start_page_hold.h"
#include "root_view_harness.h"
#include "session_input.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJSValue>
#include <QMutex>

using namespace tolvex;
using state::AsyncValue;
using harness::showsText;

namespace {

// The root view as the application shows it, under a real X server: the splash screen while the
// session is recovered, then the sign-in screen once it is known that nobody is signed in.
TEST(RootViewTest, start_noSession_showsSplashThenSignIn)
{
    harness::RootViewContainer root;
    root.container->overrideWith(routing::signedInStateProvider, state::Provider<AsyncValue<bool>>([](state::Ref &ref) {
        return ref.watch(routing::sessionInputProvider);
    }));
    auto &container = root.container;

    QQuickView window;
    ASSERT_TRUE(harness::showRootView(window, container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(800, 500)));

    EXPECT_EQ(window.title(), "TolvexIoT");
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "Welcome to TolvexIoT"); }));
    EXPECT_TRUE(showsText(window.rootObject(), "Loading..."));
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("root_view_splash.png"));

    container->notifier(routing::sessionInputProvider).set(AsyncValue<bool>::data(false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "Sign in"); }));
    EXPECT_FALSE(showsText(window.rootObject(), "Welcome to TolvexIoT"));
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("root_view_sign_in.png"));

    // The language dialog opens over the sign-in screen while signed out.
    auto *router = window.engine()->singletonInstance<routing::Router *>(
        qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
    ASSERT_NE(router, nullptr);
    router->push(routing::Location::parse("/locale"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "System default"); }));
    EXPECT_TRUE(showsText(window.rootObject(), "Türkçe"));
    EXPECT_TRUE(showsText(window.rootObject(), "Sign in"));
    QTest::qWait(300);
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("root_view_locale.png"));
}

// A session known at once, as when the credential store answers the token straight away: the
// start-up's hold keeps the splash screen until it was drawn, and the very next frame the window
// prepares shows the sign-in screen.
TEST(RootViewTest, start_sessionKnownAtOnce_drawsSplashThenSignInInTheNextFrame)
{
    harness::RootViewContainer root;
    root.container->overrideWithValue(routing::signedInStateProvider, AsyncValue<bool>::data(false));
    QQuickView window;
    // Each synchronised frame's screen, read while the UI thread waits for the render thread, and
    // "shown" for each frame swapped to the screen; a step that repeats the one before is left out.
    QMutex framesMutex;
    QStringList frames;
    const auto note = [&](const QString &step) {
        const QMutexLocker lock(&framesMutex);
        if (frames.isEmpty() || frames.last() != step)
            frames.append(step);
    };
    QObject::connect(
        &window, &QQuickWindow::afterSynchronizing, &window,
        [&] {
            QQuickItem *scene = window.rootObject();
            note(!scene                                                    ? QStringLiteral("none")
                    : showsText(scene, QStringLiteral("Welcome to TolvexIoT")) ? QStringLiteral("splash")
                    : showsText(scene, QStringLiteral("Sign in"))              ? QStringLiteral("sign-in")
                                                                               : QStringLiteral("other"));
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { note(QStringLiteral("shown")); },
        Qt::DirectConnection);

    routing::holdStartPageUntilShown(window, root.container);
    ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(800, 500)));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QMutexLocker lock(&framesMutex);
        return frames.contains(QStringLiteral("sign-in"));
    }));

    const QMutexLocker lock(&framesMutex);
    const QStringList untilSignIn = frames.mid(0, frames.indexOf(QStringLiteral("sign-in")) + 1);
    EXPECT_EQ(untilSignIn.join(QStringLiteral(" > ")).toStdString(), "splash > shown > sign-in");
}

// The error page of a location that has no route: it follows its location while it stays, and
// its one action leads back to the start, from which the redirect picks the screen.
TEST(RootViewTest, errorPage_keptWithNewQuery_showsItAndLeadsBackToStart)
{
    harness::RootViewContainer root;
    root.container->overrideWithValue(routing::signedInStateProvider, AsyncValue<bool>::data(true));
    QQuickView window;
    ASSERT_TRUE(
        harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "Monitor"); }));
    auto *router = window.engine()->singletonInstance<routing::Router *>(
        qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
    ASSERT_NE(router, nullptr);
    const auto errorPage = [&] {
        return harness::findItem(window.rootObject(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"RouteErrorPage");
        });
    };

    router->go(QStringLiteral("/nowhere?tab=1"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return showsText(window.rootObject(), "no routes for location: /nowhere?tab=1"); }));
    QQuickItem *page = errorPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(showsText(page, "Something went wrong"));

    router->go(QStringLiteral("/nowhere?tab=2"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return showsText(window.rootObject(), "no routes for location: /nowhere?tab=2"); }));
    EXPECT_EQ(errorPage(), page);
    QVariant routeState = page->property("routeState");
    if (routeState.metaType() == QMetaType::fromType<QJSValue>())
        routeState = routeState.value<QJSValue>().toVariant();
    EXPECT_EQ(routeState.toMap().value("query").toMap().value("tab"), "2");

    QTest::qWait(300);
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("root_view_error_page.png"));

    ASSERT_TRUE(harness::click(harness::findText(page, "Back to start")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return errorPage() == nullptr; }));
    EXPECT_EQ(router->location(), "/dashboard");
    EXPECT_TRUE(showsText(window.rootObject(), "Monitor"));
}

} // namespace
