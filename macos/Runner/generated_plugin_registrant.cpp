/*
 * Creates the host's two plug-ins and enters them in the registry under the names by which they
 * are looked up.
 */
#include "generated_plugin_registrant.h"

#include "host_plugin_registry.h"
#include "host_window_manager.h"
#include "startup_failure_dialog.h"

#include <QQuickWindow>

void registerGeneratedPlugins(HostPluginRegistry &registry, QQuickWindow &window)
{
    // The window is passed twice: as the window to control and as the QObject parent that deletes
    // the plug-in.
    registry.add(QString::fromLatin1(tolvex::kWindowManagerPluginName),
        new HostWindowManager(window, &window));
    registry.add(QString::fromLatin1(tolvex::kStartupFailurePluginName), new StartupFailureDialog(&window));
}
