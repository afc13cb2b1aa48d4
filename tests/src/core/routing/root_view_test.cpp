#include "core/routing/router.h"
#include "core/routing/router_listenable.h"
#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/settings/application/preference_store.h"
#include "session_input.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvex;
using state::AsyncValue;

namespace {

bool showsText(const QQuickItem *item, const QString &text)
{
    if (item->isVisible() && item->property("text").toString() == text)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&text](const QQuickItem *child) {
        return child->isVisible() && showsText(child, text);
    });
}

// The root view as the application shows it, under a real X server: the splash screen while the
// session is recovered, then the sign-in screen once it is known that nobody is signed in.
TEST(RootViewTest, start_noSession_showsSplashThenSignIn)
{
    registerBundledFonts();
    QTemporaryDir preferences;
    auto container = std::make_shared<state::Container>();
    container->overrideWith(routing::signedInStateProvider, state::Provider<AsyncValue<bool>>([](state::Ref &ref) {
                                return ref.watch(routing::sessionInputProvider);
                            }));
    container->overrideWithValue(settings::preferenceStoreProvider,
                                 std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                                     preferences.filePath("preferences.ini"))));

    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    state::installContainer(*window.engine(), container);
    window.setSource(QUrl::fromLocalFile(QStringLiteral(TOLVEX_ROOT_VIEW)));
    ASSERT_EQ(window.status(), QQuickView::Ready) << qPrintable(window.errors().value(0).toString());
    window.resize(800, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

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

} // namespace
