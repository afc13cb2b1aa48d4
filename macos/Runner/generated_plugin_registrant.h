#pragma once

class HostPluginRegistry;
class QQuickWindow;

/// Registers the host's own native plug-ins for the App library, once, in their fixed order.
/// Each plug-in is a child of window, so it lives exactly as long as the window it serves.
///
/// The host registers the window manager with the screen information and the report of a start-up
/// that cannot go on; the other services
/// App uses are Qt modules or libraries App links itself (notifications, the video player library,
/// preferences, the tray icon, QDesktopServices, the version compiled into App).
void registerGeneratedPlugins(HostPluginRegistry &registry, QQuickWindow &window);
