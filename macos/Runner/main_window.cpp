/*
 * Prepares the view and registers the plug-ins on it.
 */
#include "main_window.h"

#include "generated_plugin_registrant.h"

MainWindow::MainWindow()
{
    // The root object follows the window's size, not the reverse.
    m_view.setResizeMode(QQuickView::SizeRootObjectToView);
    registerGeneratedPlugins(m_registry, m_view);
}
