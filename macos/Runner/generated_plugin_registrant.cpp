#include "generated_plugin_registrant.h"

#include "host_plugin_registry.h"
#include "host_window_manager.h"

#include <QQuickWindow>

void registerGeneratedPlugins(HostPluginRegistry &registry, QQuickWindow &window)
{
    registry.add(QString::fromLatin1(tolvex::kWindowManagerPluginName),
        new HostWindowManager(window, &window));
}
