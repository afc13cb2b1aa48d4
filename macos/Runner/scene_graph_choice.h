#pragma once

#include <QString>

#include <optional>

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

    /// What the machine shows of its graphics without loading OpenGL.
    struct Machine
    {
        /// Its graphics devices are device nodes (Linux): without them there is no graphics card
        /// to drive, and Mesa's software rasteriser is all the OpenGL there can be.
        bool listsDevices = false;
        /// A DRM render node (/dev/dri/renderD*): a card with a Mesa or vendor driver.
        bool renderNode = false;
        /// NVIDIA's own driver's node (/dev/nvidia*), which makes no render node of its own.
        bool nvidiaNode = false;
        /// LIBGL_ALWAYS_SOFTWARE: the user keeps Mesa on its software rasteriser, card or not.
        bool softwareGlForced = false;
    };

    /// The choice before the application object, where the machine shows that its only OpenGL
    /// is a software rasteriser: the software renderer as choose() gives it for a rasteriser,
    /// without the shared context and the renderer read from it, which load the OpenGL driver
    /// before the first window (the map makes the context when it first needs it). Nothing where
    /// the user set QT_QUICK_BACKEND or the machine may have a graphics card: then the
    /// application shares its contexts and apply() reads the renderer.
    static std::optional<Choice> chooseBeforeApplication(
        const QString &userBackend, const QString &userRenderLoop, const Machine &machine);

    /// This machine's device nodes and environment.
    static Machine thisMachine();

    /// Whether a Mesa variable such as LIBGL_ALWAYS_SOFTWARE is on, read as Mesa reads it: "1",
    /// "true", "y" or "yes" in any case.
    static bool mesaFlagSet(const QString &value);

    /// Chooses before the application object where chooseBeforeApplication() can, and tells Qt;
    /// elsewhere has the application object make the shared context for apply() (and WebEngine).
    static std::optional<Choice> applyBeforeApplication();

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
