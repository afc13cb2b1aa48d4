#pragma once

#include <QString>

/// Which of Qt Quick's scene graphs draws the application's windows. The video cells are
/// composed anew for every frame of any player: where OpenGL runs on the graphics card that is
/// cheap, but where the only OpenGL is a software rasteriser, rasterising the window's quads
/// costs some three times the CPU of Qt Quick's own software renderer, which paints only what
/// changed.
class SceneGraphChoice
{
public:
    enum class Api {
        /// The user's QT_QUICK_BACKEND decides.
        LeftToUser,
        OpenGL,
        Software,
    };

    struct Choice
    {
        Api api = Api::LeftToUser;
        /// Qt Quick's threaded render loop for the software renderer. Its default loop paints on
        /// the UI thread, where the players' frames arrive and the pacer's timer runs: with 16
        /// cells each painting waited for the others and cells lost one frame in five.
        bool threadedLoop = false;
        /// WebEngine runs WebGL (the map) on the OpenGL software rasteriser and composes its
        /// pages in software: on the software renderer it would otherwise leave OpenGL off, and
        /// the map has no WebGL to draw with.
        bool softwareWebGl = false;
        bool operator==(const Choice &) const = default;
    };

    /// The rule: a QT_QUICK_BACKEND the user set wins; else the software renderer, on its
    /// threaded loop unless the user set QSG_RENDER_LOOP, where the OpenGL renderer names a
    /// software rasteriser or there is no OpenGL at all (empty), and OpenGL otherwise. WebEngine
    /// gets WebGL on the rasteriser wherever the scene is the software one and OpenGL is there.
    static Choice choose(
        const QString &userBackend, const QString &userRenderLoop, const QString &openGlRenderer);

    /// The renderer string (GL_RENDERER) of the application's shared OpenGL context, read on an
    /// offscreen surface; empty without that context. Needs the application object, made with
    /// Qt::AA_ShareOpenGLContexts.
    static QString sharedContextRenderer();

    /// Chooses for this process and tells Qt Quick: after the application object, before the
    /// first window. The renderer is read only when the user left the choice open or chose the
    /// software renderer.
    static Choice apply();
};
