#include "scene_graph_choice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>

SceneGraphChoice::Choice SceneGraphChoice::choose(
    const QString &userBackend, const QString &userRenderLoop, const QString &openGlRenderer)
{
    if (!userBackend.isEmpty())
        return {.softwareWebGl = userBackend == QLatin1String("software") && !openGlRenderer.isEmpty()};
    // Mesa's rasterisers name themselves in the renderer string ("llvmpipe (LLVM 15.0.6, 256
    // bits)", "softpipe", "Software Rasterizer" of the swrast driver).
    static constexpr std::array kRasterisers {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    const bool software = openGlRenderer.isEmpty()
        || std::any_of(kRasterisers.begin(), kRasterisers.end(), [&](const char *name) {
               return openGlRenderer.contains(QLatin1String(name), Qt::CaseInsensitive);
           });
    if (!software)
        return {.api = Api::OpenGL};
    return {.api = Api::Software,
        .threadedLoop = userRenderLoop.isEmpty(),
        .softwareWebGl = !openGlRenderer.isEmpty()};
}

QString SceneGraphChoice::sharedContextRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return {};
    // The shared context belongs to no window: an offscreen surface of its format lets it be made
    // current without one.
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return {};
    const auto *renderer = reinterpret_cast<const char *>(shared->functions()->glGetString(GL_RENDERER));
    QString name = renderer ? QString::fromLatin1(renderer) : QString();
    shared->doneCurrent();
    return name;
}

SceneGraphChoice::Choice SceneGraphChoice::apply()
{
    const QString userBackend = qEnvironmentVariable("QT_QUICK_BACKEND");
    const bool userSoftware = userBackend == QLatin1String("software");
    const Choice choice = choose(userBackend, qEnvironmentVariable("QSG_RENDER_LOOP"),
        userBackend.isEmpty() || userSoftware ? sharedContextRenderer() : QString());
    if (choice.api == Api::OpenGL)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    else if (choice.api == Api::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Qt Quick reads it when it makes its render loop, with the first window.
    if (choice.threadedLoop)
        qputenv("QSG_RENDER_LOOP", "threaded");
    // WebEngine reads its flags when the first web view starts it.
    if (choice.softwareWebGl) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        flags += " --enable-webgl-software-rendering --disable-gpu-compositing";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
    return choice;
}
