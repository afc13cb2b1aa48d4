#pragma once

#include "host_plugin_registry.h"

#include <QQuickView>

/// The application's one window: the Qt Quick view that the App library draws into, with the
/// host's plug-ins registered once. It never shows itself: App's window sequence shows it once
/// the window options are applied, so no half-set-up window ever reaches the screen. Made once
/// the QApplication exists.
class MainWindow
{
public:
    MainWindow();

    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    QQuickView &view() { return m_view; }
    HostPluginRegistry &registry() { return m_registry; }

private:
    QQuickView m_view;
    HostPluginRegistry m_registry;
};
