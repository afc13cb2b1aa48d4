#pragma once

namespace tolvex::map {

/// Gives the application the shared OpenGL context WebEngine draws with, if it has none yet.
/// WebEngine reads it once, when its first web view starts it, and without one it runs without
/// OpenGL: WebGL is off and the map has nothing to draw with. An application that makes it with
/// its application object (Qt::AA_ShareOpenGLContexts) loads the OpenGL driver before its first
/// window; one on Qt Quick's software renderer needs no OpenGL before its first map. Call on the
/// application's thread, before the first map page loads.
void ensureSharedGlContext();

} // namespace tolvex::map
