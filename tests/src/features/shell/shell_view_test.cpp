#include "core/routing/router_listenable.h"
#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/settings/application/preference_store.h"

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

// The root view with a restored session, under a real X server: the shell opens on the
// dashboard, whose name the window header shows.
TEST(ShellViewTest, start_signedIn_showsShellOnMonitor)
{
    registerBundledFonts();
    QTemporaryDir preferences;
    auto container = std::make_shared<state::Container>();
    container->overrideWithValue(routing::signedInStateProvider, AsyncValue<bool>::data(true));
    container->overrideWithValue(settings::preferenceStoreProvider,
                                 std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                                     preferences.filePath("preferences.ini"))));

    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    state::installContainer(*window.engine(), container);
    window.setSource(QUrl::fromLocalFile(QStringLiteral(TOLVEX_ROOT_VIEW)));
    ASSERT_EQ(window.status(), QQuickView::Ready) << qPrintable(window.errors().value(0).toString());
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "Monitor"); }));
    QTest::qWait(300);
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath("shell_monitor.png"));
}

} // namespace
