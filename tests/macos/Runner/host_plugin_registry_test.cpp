/*
 * Checks a registry that finds plug-in objects by name and lists the names in the order they were
 * first added. It does not own the objects, so a test may keep them on the stack or delete them
 * itself.
 */
#include "host_plugin_registry.h"

#include <gtest/gtest.h>

TEST(HostPluginRegistry, lookup_byName_answersRegisteredPluginsInOrder)
{
    HostPluginRegistry registry;
    QObject windowManager;
    QObject tray;
    registry.add(QStringLiteral("window_manager"), &windowManager);
    registry.add(QStringLiteral("tray"), &tray);

    EXPECT_EQ(registry.plugin(QStringLiteral("tray")), &tray);
    EXPECT_EQ(registry.plugin(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(registry.names(), (QStringList{QStringLiteral("window_manager"), QStringLiteral("tray")}));
}

// The new object takes over the old one's place, so a stays ahead of b.
TEST(HostPluginRegistry, add_sameNameAgain_replacesInPlace)
{
    HostPluginRegistry registry;
    QObject first;
    QObject second;
    registry.add(QStringLiteral("a"), &first);
    registry.add(QStringLiteral("b"), &first);
    registry.add(QStringLiteral("a"), &second);

    EXPECT_EQ(registry.plugin(QStringLiteral("a")), &second);
    EXPECT_EQ(registry.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// The registry must notice the deletion, or callers would get a dangling pointer.
TEST(HostPluginRegistry, plugin_destroyedPlugin_answersNull)
{
    HostPluginRegistry registry;
    auto *plugin = new QObject;
    registry.add(QStringLiteral("a"), plugin);
    delete plugin;

    EXPECT_EQ(registry.plugin(QStringLiteral("a")), nullptr);
}
