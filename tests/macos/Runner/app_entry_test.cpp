#include "host_plugin_registry.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QQuickItem>
#include <QQuickView>

// Loads the App library the way the host does and runs its entry.
TEST(AppEntry, entry_loadedAtRunTime_showsRootViewInHostWindow)
{
    QLibrary library(QStringLiteral(TOLVEX_APP_LIBRARY));
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    ASSERT_NE(entry, nullptr) << qPrintable(library.errorString());

    QQuickView window;
    HostPluginRegistry registry;
    ASSERT_EQ(entry(&window, &registry), 0);

    EXPECT_NE(window.rootObject(), nullptr);
    EXPECT_TRUE(window.isVisible());
}
